#include "report/control_characters.h"

#include <algorithm>

namespace zumie {

bool IsOutsideXmlText(char32_t c) {
  return IsControlCharacter(c) || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFDD0 && c <= 0xFDEF) ||
         (c & 0xFFFE) == 0xFFFE || c > 0x10FFFF;
}

Text WithoutControlCharacters(Text text) {
  std::replace_if(text.begin(), text.end(), IsControlCharacter, U'\uFFFD');
  return text;
}

void AppendWithoutControlCharacters(Text& out, std::u32string_view text) {
  // A character at a time, in one pass: names are short, and an append would copy them by a call.
  for (const char32_t c : text) out.push_back(IsControlCharacter(c) ? U'\uFFFD' : c);
}

}  // namespace zumie
