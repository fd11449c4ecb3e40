#pragma once

#include <cstddef>
#include <string_view>

namespace zumie {

// How many terminal columns a text takes: two for each wide or full-width character (kanji, kana,
// full-width letters), none for control characters, one for the rest (half-width katakana too).
std::size_t DisplayWidth(std::u32string_view text);

}  // namespace zumie
