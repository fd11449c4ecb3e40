#pragma once

#include "common/text.h"

namespace zumie {

// Whether a character is a control character: C0, DEL or C1.
bool IsControlCharacter(char32_t c);

// The text with every control character replaced by U+FFFD, so that a terminal shows it and does
// not act on it.
Text WithoutControlCharacters(Text text);

}  // namespace zumie
