#pragma once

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
  // A digit at a time: a report's numbers are short, and an append would copy them by a call.
  for (const char* digit = digits; digit != end; ++digit)
    out.push_back(static_cast<char32_t>(*digit));
}

// The parts joined into one text.
template <typename... Parts>
Text JoinedText(const Parts&... parts) {
  Text out;
  AppendText(out, parts...);
  return out;
}

}  // namespace zumie
