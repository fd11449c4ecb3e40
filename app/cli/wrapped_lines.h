#pragma once

#include <cstddef>
#include <vector>

#include "common/text.h"

namespace zumie {

// The text in lines of at most `width` terminal columns (a wide character two, an ambiguous one
// two as well, as a Japanese terminal may show it). A line breaks at a space, which goes, or
// between two characters of which one is wide, as Japanese has no spaces, but never before a
// closing mark (、。) nor after an opening one (「(), nor between a number and the word after it.
// A word longer than a line is cut; a line break in the text stays one.
std::vector<Text> WrappedLines(const Text& text, std::size_t width);

}  // namespace zumie
