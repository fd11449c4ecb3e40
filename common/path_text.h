#pragma once

#include <filesystem>
#include <string>

namespace zumie {

// A path's name in UTF-8, for messages: on Windows its UTF-16 converted, on Linux its bytes as
// they are (std::filesystem::path::string() would take the ANSI code page on Windows and fail on
// a name it cannot hold).
inline std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace zumie
