#include "report/display_width.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

#include "report/control_characters.h"
#include "report/display_width_table.h"

namespace zumie {
namespace {

constexpr char32_t kPlaneSize = 0x10000;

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

// The widths of every character of the Basic Multilingual Plane, where nearly every name's
// characters lie, filled from the ranges once: the width among narrow ambiguous ones in the low two
// bits, among wide ones in the next two. One look-up a character, where the ranges take a search.
using PlaneWidths = std::array<unsigned char, kPlaneSize>;

constexpr unsigned char Widths(unsigned narrow, unsigned wide) {
  return static_cast<unsigned char>(narrow | (wide << 2));
}

const PlaneWidths& BasicPlaneWidths() {
  static const PlaneWidths widths = [] {
    PlaneWidths made;
    made.fill(Widths(1, 1));
    for (const WidthRange& range : WidthRanges()) {
      if (range.first >= kPlaneSize) break;
      unsigned char both = Widths(0, 0);
      switch (range.kind) {
        case WidthRange::Kind::Zero:
          break;
        case WidthRange::Kind::Wide:
          both = Widths(2, 2);
          break;
        case WidthRange::Kind::Ambiguous:
          both = Widths(1, 2);
          break;
      }
      const char32_t last = std::min<char32_t>(range.last, kPlaneSize - 1);
      std::fill(made.begin() + range.first, made.begin() + last + 1, both);
    }
    for (char32_t c = 0; c < 0xA0; ++c) {
      if (IsControlCharacter(c)) made[c] = Widths(0, 0);
    }
    return made;
  }();
  return widths;
}

}  // namespace

std::size_t DisplayWidth(std::u32string_view text, AmbiguousWidth ambiguous) {
  const PlaneWidths& plane = BasicPlaneWidths();
  const unsigned shift = ambiguous == AmbiguousWidth::Wide ? 2 : 0;
  std::size_t width = 0;
  for (const char32_t c : text) {
    width += c < kPlaneSize ? (plane[c] >> shift) & 3u : CharacterWidth(c, ambiguous);
  }
  return width;
}

}  // namespace zumie
