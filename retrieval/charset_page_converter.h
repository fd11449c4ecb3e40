#pragma once

#include <filesystem>

#include "retrieval/page_converter.h"

namespace zumie {

// Re-encodes from EUC-JP-MS to CP932 with the charset tables (the Microsoft variants, so that
// characters such as ① survive), the same on every platform. A character with no Shift_JIS form,
// and every byte that is not valid EUC-JP, becomes "?". Throws std::runtime_error when a file
// cannot be read or written.
class CharsetPageConverter final : public PageConverter {
 public:
  void ConvertPageCharset(const std::filesystem::path& source,
                          const std::filesystem::path& destination) override;
};

}  // namespace zumie
