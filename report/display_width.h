#pragma once

#include <cstddef>
#include <string_view>

namespace zumie {

// How a terminal shows the characters of ambiguous East Asian width (①, ○, ※, Greek, Cyrillic,
// box drawing): two columns in a Japanese one, one elsewhere.
enum class AmbiguousWidth { Narrow, Wide };

// How many terminal columns a text takes, a character at a time by the table generated from the
// Unicode data (report/display_width_table.cpp): two for each East Asian wide or full-width
// character (kanji, kana, full-width letters, emoji), and for each ambiguous one when they are
// wide; none for control characters, combining marks (the voicing mark of か + U+3099, the accent
// of e + U+0301), format characters (the zero-width joiner) and the line separators; one for the
// rest (half-width katakana too).
std::size_t DisplayWidth(std::u32string_view text, AmbiguousWidth ambiguous);

}  // namespace zumie
