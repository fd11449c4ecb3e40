#pragma once

#include <cstddef>
#include <string_view>

namespace zumie {

// How a terminal shows the characters of ambiguous East Asian width (①, ○, ※, Greek, Cyrillic,
// box drawing): two columns in a Japanese one, one elsewhere.
enum class AmbiguousWidth { Narrow, Wide };

// How many terminal columns a text takes: two for each wide or full-width character (kanji, kana,
// full-width letters), and for each ambiguous one when they are wide; none for control
// characters; one for the rest (half-width katakana too).
std::size_t DisplayWidth(std::u32string_view text, AmbiguousWidth ambiguous);

}  // namespace zumie
