/*
 * Adds up terminal columns one character at a time. The short table of wide ranges is scanned in
 * order, while the ambiguous ranges are searched by halves, and only when the caller counts them
 * as wide.
 */
#include "report/display_width.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <utility>

#include "report/ambiguous_width_table.h"
#include "report/control_characters.h"

namespace zumie {
namespace {

// Code point ranges of East Asian wide and full-width characters.
constexpr std::array<std::pair<char32_t, char32_t>, 14> kWide = {{
    {0x1100, 0x115F},
    {0x2E80, 0x303E},
    {0x3041, 0x33FF},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF},
    {0x20000, 0x3FFFD},
}};

bool IsAmbiguous(char32_t c) {
  const std::span<const CodePointRange> ranges = AmbiguousWidthRanges();
  // Finds the first range that starts after c, so only the one before it can hold c. With ranges
  // 10-12 and 20-25, 22 is checked against 20-25 and found, and 15 against 10-12 and not.
  const auto after = std::upper_bound(
      ranges.begin(), ranges.end(), c,
      [](char32_t code, const CodePointRange& range) { return code < range.first; });
  return after != ranges.begin() && c <= std::prev(after)->last;
}

std::size_t CharacterWidth(char32_t c, AmbiguousWidth ambiguous) {
  // Without this test a control character would fall through to one column.
  if (IsControlCharacter(c)) return 0;
  const auto wide = std::find_if(kWide.begin(), kWide.end(), [c](const auto& range) {
    return c >= range.first && c <= range.second;
  });
  // Settled before the ambiguous table is asked, so these take two columns under either setting.
  if (wide != kWide.end()) return 2;
  return ambiguous == AmbiguousWidth::Wide && IsAmbiguous(c) ? 2 : 1;
}

}  // namespace

std::size_t DisplayWidth(std::u32string_view text, AmbiguousWidth ambiguous) {
  std::size_t width = 0;
  for (char32_t c : text) width += CharacterWidth(c, ambiguous);
  return width;
}

}  // namespace zumie
