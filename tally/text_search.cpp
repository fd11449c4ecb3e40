#include "tally/text_search.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace zumie {
namespace {

constexpr auto npos = std::u16string_view::npos;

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

}  // namespace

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

}  // namespace zumie
