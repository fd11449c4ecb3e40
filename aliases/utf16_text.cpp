/*
 * Converts between code points and UTF-16, pairing surrogates above U+FFFF.
 */
#include "aliases/utf16_text.h"

namespace zumie {

std::u16string ToUtf16(std::u32string_view text) {
  std::u16string utf16;
  utf16.reserve(text.size());
  for (char32_t c : text) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // 0xD7C0 is 0xD800 less 0x40, the part that 0x10000 adds after the shift: U+1F600 gives
      // 0xD83D, 0xDE00.
      utf16 += static_cast<char16_t>(0xD7C0 + (c >> 10));
      utf16 += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    } else {
      utf16 += static_cast<char16_t>(c);
    }
  }
  return utf16;
}

Text FromUtf16(std::u16string_view utf16) {
  Text text;
  text.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t c = utf16[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] < 0xE000) {
      // The ++i takes the second unit, so the loop does not read it again.
      text += 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace zumie
