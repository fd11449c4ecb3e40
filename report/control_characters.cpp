#include "report/control_characters.h"

#include <algorithm>

namespace zumie {

bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

bool IsOutsideXmlText(char32_t c) {
  return IsControlCharacter(c) || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFDD0 && c <= 0xFDEF) ||
         (c & 0xFFFE) == 0xFFFE || c > 0x10FFFF;
}

Text WithoutControlCharacters(Text text) {
  std::replace_if(text.begin(), text.end(), IsControlCharacter, U'\uFFFD');
  return text;
}

}  // namespace zumie
