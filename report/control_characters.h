#pragma once

#include "common/text.h"

namespace zumie {

// Whether a character is a control character: C0, DEL or C1.
inline bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Whether a character has no place in the text of an XML 1.0 document: a control character (tab
// and line ends too, which the outputs never hold in a name), a surrogate, a non-character
// (U+FDD0 to U+FDEF and the last two of every plane: U+FFFE, U+FFFF, U+1FFFE ...), or a value
// beyond U+10FFFF. XML forbids some of them and discourages the rest.
bool IsOutsideXmlText(char32_t c);

// The text with every control character replaced by U+FFFD, so that a terminal shows it and does
// not act on it.
Text WithoutControlCharacters(Text text);
// Appends the text so, with no copy of it made first.
void AppendWithoutControlCharacters(Text& out, std::u32string_view text);

}  // namespace zumie
