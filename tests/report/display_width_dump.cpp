// Writes the display width of every code point, U+0000 to U+10FFFF, to standard output: two
// digits each, narrow then wide for the characters of ambiguous width.
// usage: display_width_dump
#include <cstdio>
#include <string>

#include "report/display_width.h"

int main() {
  std::string widths;
  widths.reserve(2 * 0x110000);
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const std::u32string_view one(&c, 1);
    widths += static_cast<char>('0' + zumie::DisplayWidth(one, zumie::AmbiguousWidth::Narrow));
    widths += static_cast<char>('0' + zumie::DisplayWidth(one, zumie::AmbiguousWidth::Wide));
  }
  return std::fwrite(widths.data(), 1, widths.size(), stdout) == widths.size() ? 0 : 1;
}
