/*
 * Tests characters by code point range and replaces matches one for one, so a text keeps its
 * length.
 */
#include "report/control_characters.h"

#include <algorithm>

namespace zumie {

bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

Text WithoutControlCharacters(Text text) {
  std::replace_if(text.begin(), text.end(), IsControlCharacter, U'\uFFFD');
  return text;
}

}  // namespace zumie
