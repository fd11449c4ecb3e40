#pragma once

#include <algorithm>
#include <charconv>
#include <string_view>

#include "common/text.h"

namespace zumie {

// Appends each part in turn. Writers build their lines with it rather than with `literal + text`,
// on which MinGW's GCC 12 at -O3 warns of overlapping copies that cannot happen.
template <typename... Parts>
void AppendText(Text& out, const Parts&... parts) {
  (out.append(std::u32string_view(parts)), ...);
}

// Appends a number in decimal, as DecimalText writes it, with no text made for it.
inline void AppendDecimal(Text& out, long long value) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // Widened here: a text's append of chars would make a text of them first.
  char32_t wide[sizeof digits];
  std::copy(static_cast<const char*>(digits), end, wide);
  out.append(wide, static_cast<std::size_t>(end - digits));
}

// The parts joined into one text.
template <typename... Parts>
Text JoinedText(const Parts&... parts) {
  Text out;
  AppendText(out, parts...);
  return out;
}

}  // namespace zumie
