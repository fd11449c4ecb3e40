#pragma once

#include <span>

namespace zumie {

// Code points from first to last, both included, whose terminal width is not one column.
struct WidthRange {
  enum class Kind : unsigned char {
    // No column: combining marks, format characters, the line and paragraph separators.
    Zero,
    // Two columns: East Asian wide and full-width characters (kanji, kana, emoji).
    Wide,
    // Two columns in a Japanese terminal, one elsewhere (①, ○, ※, Greek, Cyrillic).
    Ambiguous,
  };
  char32_t first;
  char32_t last;
  Kind kind;
};

// The ranges in code point order, none overlapping.
std::span<const WidthRange> WidthRanges();

}  // namespace zumie
