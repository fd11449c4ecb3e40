#include "tally/scan_page.h"

#include <algorithm>
#include <bit>

namespace zumie {
namespace {

constexpr auto npos = std::u32string_view::npos;

// Whether marker begins at position at of text; at + marker.size() must not pass the end. Its
// first and last characters are tried before the whole.
bool MarkerAt(std::u32string_view text, std::size_t at, std::u32string_view marker) {
  return text[at] == marker.front() && text[at + marker.size() - 1] == marker.back() &&
         text.substr(at, marker.size()) == marker;
}

// The positions that the marker search tries together, at most 32.
constexpr std::size_t kBlock = 8;

// One bit for each position i of [at, at + kBlock) that may start a marker, found by its first
// character at i and its last at i + gap; bit i stands for position at + i.
unsigned MarkerCandidates(const char32_t* at, std::size_t gap, char32_t first, char32_t last) {
  unsigned bits = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    if (at[i] == first && at[i + gap] == last) bits |= 1u << i;
  }
  return bits;
}

// The last position in [from, to] at which marker begins, or npos.
// REQUIRES: to + marker.size() <= text.size().
std::size_t FindMarkerBackwards(std::u32string_view text, std::u32string_view marker,
                                std::size_t from, std::size_t to) {
  const std::size_t gap = marker.size() - 1;
  // Positions below end are still to be tried, a block at a time while a block remains.
  std::size_t end = to + 1;
  for (; end - from >= kBlock; end -= kBlock) {
    const std::size_t base = end - kBlock;
    for (unsigned bits = MarkerCandidates(text.data() + base, gap, marker.front(), marker.back());
         bits != 0;) {
      const int highest = std::bit_width(bits) - 1;
      if (MarkerAt(text, base + highest, marker)) return base + highest;
      bits &= ~(1u << highest);
    }
  }
  while (end > from) {
    if (MarkerAt(text, --end, marker)) return end;
  }
  return npos;
}

}  // namespace

void ScanPage(std::u32string_view pageText, std::u32string_view monthText, RankingMode mode,
              CommenterTable& table) {
  if (monthText.empty()) return;
  const std::u32string_view marker =
      mode == RankingMode::CommentRanking ? kCommentMarker : kListMarker;
  // A name that counts begins at most this far before its occurrence of the month text.
  constexpr std::size_t kFarthestNameStart = kMaxNameLength + 1;
  // A name follows the last marker before it, so it holds no comment marker when that is the mode's
  // marker.
  const bool nameMayHoldCommentMarker = marker != kCommentMarker;

  // Only markers that end in the kFarthestNameStart characters before an occurrence can start
  // its name, so the scan looks for markers there alone, backwards from the occurrence, and
  // stops at the first it meets or at the part already searched. Every marker start below
  // `searchedTo` is known, and `lastMarker` is the last of them (npos if it is too far back to
  // start any later name), so each character is searched for a marker at most once.
  std::size_t searchedTo = 0;
  std::size_t lastMarker = npos;

  for (std::size_t p = pageText.find(monthText); p != npos;
       p = pageText.find(monthText, p + monthText.size())) {
    // The name starts after the last marker that ends at or before p + 1.
    if (p + 1 < marker.size()) continue;
    const std::size_t top = p + 1 - marker.size();
    const std::size_t bottom =
        p > kFarthestNameStart + marker.size() ? p - kFarthestNameStart - marker.size() : 0;
    if (searchedTo < bottom) lastMarker = npos;
    const std::size_t found =
        FindMarkerBackwards(pageText, marker, std::max(searchedTo, bottom), top);
    if (found != npos) lastMarker = found;
    searchedTo = top + 1;
    if (lastMarker == npos) continue;
    const std::size_t nameStart = lastMarker + marker.size();
    if (p < nameStart + 2) continue;
    const std::size_t length = p - nameStart - 1;
    if (length > kMaxNameLength) continue;
    const std::u32string_view name = pageText.substr(nameStart, length);
    if (nameMayHoldCommentMarker && name.find(kCommentMarker) != npos) continue;
    if (name.size() >= monthText.size() && name.find(monthText) != npos) continue;
    table.CountComment(name, monthText);
  }
}

}  // namespace zumie
