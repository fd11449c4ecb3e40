#pragma once

#include <span>

namespace zumie {

// The first and last code point of a range, both included.
struct CodePointRange {
  char32_t first;
  char32_t last;
};

// The characters whose East Asian width is ambiguous (①, ○, ※, Greek and Cyrillic letters, box
// drawing): wide in a Japanese terminal, narrow elsewhere. In code point order.
std::span<const CodePointRange> AmbiguousWidthRanges();

}  // namespace zumie
