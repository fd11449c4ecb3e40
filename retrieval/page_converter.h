#pragma once

#include <filesystem>

namespace zumie {

// Re-encodes a downloaded page.
class PageConverter {
 public:
  virtual ~PageConverter() = default;
  // Writes destination with the characters of source, read as EUC-JP, encoded as Shift_JIS.
  // Source and destination may be the same file. Throws on failure.
  virtual void ConvertPageCharset(const std::filesystem::path& source,
                                  const std::filesystem::path& destination) = 0;
};

}  // namespace zumie
