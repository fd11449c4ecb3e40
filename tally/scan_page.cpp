#include "tally/scan_page.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace zumie {
namespace {

constexpr auto npos = std::u16string_view::npos;

// The text with one char16_t for each character, or nothing when one lies beyond the BMP.
std::optional<std::u16string> Narrowed(std::u32string_view text) {
  std::u16string narrow;
  for (const char32_t c : text) {
    if (c > 0xFFFF) return std::nullopt;
    narrow += static_cast<char16_t>(c);
  }
  return narrow;
}

// Whether pattern begins at position at of text; at + pattern.size() must not pass the end. Its
// first and last characters are tried before the whole.
bool BeginsAt(std::u16string_view text, std::size_t at, std::u16string_view pattern) {
  return text[at] == pattern.front() && text[at + pattern.size() - 1] == pattern.back() &&
         text.substr(at, pattern.size()) == pattern;
}

// Four characters of text from at, in one word: the first in the lowest 16 bits.
std::uint64_t FourCharacters(const char16_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

constexpr std::uint64_t kLowBits = 0x0001000100010001u;
constexpr std::uint64_t kHighBits = 0x8000800080008000u;
constexpr std::size_t kLanes = 4;

// A pattern as the searches try it: by its first and last characters, one in each 16-bit lane.
struct Ends {
  explicit Ends(std::u16string_view pattern)
      : gap(pattern.size() - 1),
        first(pattern.front() * kLowBits),
        last(pattern.back() * kLowBits) {}
  std::size_t gap;
  std::uint64_t first;
  std::uint64_t last;
};

// The high bit of lane i for each position at + i of the four from at where the pattern may
// begin, its first and last characters being there; no other bit.
std::uint64_t CandidateLanes(const char16_t* at, const Ends& ends) {
  static_assert(std::endian::native == std::endian::little, "lanes are read lowest first");
  const std::uint64_t differences =
      (FourCharacters(at) ^ ends.first) | (FourCharacters(at + ends.gap) ^ ends.last);
  return ~(((differences & ~kHighBits) + ~kHighBits) | differences) & kHighBits;
}

// The lane of a bit that CandidateLanes sets.
std::size_t LaneOf(int bit) { return static_cast<std::size_t>(bit) / 16; }

// The first position from `from` on at which pattern begins, or npos.
std::size_t FindForwards(std::u16string_view text, std::u16string_view pattern, std::size_t from) {
  if (text.size() < pattern.size()) return npos;
  // The positions at which the pattern fits end before `end`.
  const std::size_t end = text.size() - pattern.size() + 1;
  const Ends ends(pattern);
  std::size_t at = from;
  // Eight positions at a step, in two words that are looked into only when either has a lane.
  for (; at + 2 * kLanes <= end; at += 2 * kLanes) {
    const std::uint64_t low = CandidateLanes(text.data() + at, ends);
    const std::uint64_t high = CandidateLanes(text.data() + at + kLanes, ends);
    if ((low | high) == 0) continue;
    for (std::uint64_t lanes = low; lanes != 0; lanes &= lanes - 1) {
      const std::size_t candidate = at + LaneOf(std::countr_zero(lanes));
      if (BeginsAt(text, candidate, pattern)) return candidate;
    }
    for (std::uint64_t lanes = high; lanes != 0; lanes &= lanes - 1) {
      const std::size_t candidate = at + kLanes + LaneOf(std::countr_zero(lanes));
      if (BeginsAt(text, candidate, pattern)) return candidate;
    }
  }
  for (; at < end; ++at) {
    if (BeginsAt(text, at, pattern)) return at;
  }
  return npos;
}

// The last position in [from, to] at which marker begins, or npos.
// REQUIRES: to + marker.size() <= text.size().
std::size_t FindMarkerBackwards(std::u16string_view text, std::u16string_view marker,
                                std::size_t from, std::size_t to) {
  const Ends ends(marker);
  // Positions below end are still to be tried, four at a time while four remain.
  std::size_t end = to + 1;
  for (; end - from >= kLanes; end -= kLanes) {
    const std::size_t base = end - kLanes;
    for (std::uint64_t lanes = CandidateLanes(text.data() + base, ends); lanes != 0;) {
      const int highest = std::bit_width(lanes) - 1;
      if (BeginsAt(text, base + LaneOf(highest), marker)) return base + LaneOf(highest);
      lanes &= ~(std::uint64_t{1} << highest);
    }
  }
  while (end > from) {
    if (BeginsAt(text, --end, marker)) return end;
  }
  return npos;
}

}  // namespace

void ScanPage(std::u16string_view pageText, std::u32string_view monthText, RankingMode mode,
              CommenterTable& table) {
  const std::optional<std::u16string> month = Narrowed(monthText);
  if (monthText.empty() || !month) return;
  const std::u16string commentMarker = *Narrowed(kCommentMarker);
  const std::u16string marker =
      mode == RankingMode::CommentRanking ? commentMarker : *Narrowed(kListMarker);
  // A name that counts begins at most this far before its occurrence of the month text.
  constexpr std::size_t kFarthestNameStart = kMaxNameLength + 1;
  // A name follows the last marker before it, so it holds no comment marker when that is the mode's
  // marker.
  const bool nameMayHoldCommentMarker = marker != commentMarker;

  // Only markers that end in the kFarthestNameStart characters before an occurrence can start
  // its name, so the scan looks for markers there alone, backwards from the occurrence, and
  // stops at the first it meets or at the part already searched. Every marker start below
  // `searchedTo` is known, and `lastMarker` is the last of them (npos if it is too far back to
  // start any later name), so each character is searched for a marker at most once.
  std::size_t searchedTo = 0;
  std::size_t lastMarker = npos;

  for (std::size_t from = 0;;) {
    const std::size_t p = FindForwards(pageText, *month, from);
    if (p == npos) break;
    from = p + month->size();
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
    const std::u16string_view name = pageText.substr(nameStart, length);
    if (nameMayHoldCommentMarker && name.find(commentMarker) != npos) continue;
    if (name.size() >= month->size() && name.find(*month) != npos) continue;
    table.CountComment(name, monthText);
  }
}

}  // namespace zumie
