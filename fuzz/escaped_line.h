#pragma once

#include <string>

#include "common/text.h"

namespace zumie {

// A text as UTF-8 on one line: control characters as \xNN, the backslash doubled.
inline std::string EscapedLine(const Text& text) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string line;
  for (const char byte : ToUtf8(text)) {
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x20 || value == 0x7F) {
      line += std::string("\\x") + kDigits[value >> 4] + kDigits[value & 0xF];
    } else {
      line += byte == '\\' ? std::string("\\\\") : std::string(1, byte);
    }
  }
  return line;
}

}  // namespace zumie
