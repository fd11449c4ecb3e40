#pragma once

#include "common/text.h"

namespace zumie {

// Whether a character is a control character: C0, DEL or C1.
inline bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// The text with every control character replaced by U+FFFD, so that a terminal shows it and does
// not act on it.
Text WithoutControlCharacters(Text text);
// Appends the text so, with no copy of it made first.
void AppendWithoutControlCharacters(Text& out, std::u32string_view text);

}  // namespace zumie
