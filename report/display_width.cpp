#include "report/display_width.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "report/control_characters.h"
#include "report/display_width_table.h"

namespace zumie {
namespace {

std::size_t CharacterWidth(char32_t c, AmbiguousWidth ambiguous) {
  // Most names are ASCII: no search for them.
  if (c < 0x7F) return c < 0x20 ? 0 : 1;
  if (IsControlCharacter(c)) return 0;
  const std::span<const WidthRange> ranges = WidthRanges();
  const auto after =
      std::upper_bound(ranges.begin(), ranges.end(), c,
                       [](char32_t code, const WidthRange& range) { return code < range.first; });
  if (after == ranges.begin() || c > std::prev(after)->last) return 1;
  switch (std::prev(after)->kind) {
    case WidthRange::Kind::Zero:
      return 0;
    case WidthRange::Kind::Wide:
      return 2;
    case WidthRange::Kind::Ambiguous:
      break;
  }
  return ambiguous == AmbiguousWidth::Wide ? 2 : 1;
}

}  // namespace

std::size_t DisplayWidth(std::u32string_view text, AmbiguousWidth ambiguous) {
  std::size_t width = 0;
  for (char32_t c : text) width += CharacterWidth(c, ambiguous);
  return width;
}

}  // namespace zumie
