#pragma once

#include <cstddef>
#include <string_view>

namespace zumie {

// Searches of a page text that try sixteen positions at a step, by the pattern's first and last
// characters, and compare the whole pattern only where both match.

// The first position from `from` on at which a non-empty pattern begins, or npos.
std::size_t FindForwards(std::u16string_view text, std::u16string_view pattern, std::size_t from);

// The last position in [from, to] at which a non-empty marker begins, or npos.
// REQUIRES: to + marker.size() <= text.size().
std::size_t FindMarkerBackwards(std::u16string_view text, std::u16string_view marker,
                                std::size_t from, std::size_t to);

}  // namespace zumie
