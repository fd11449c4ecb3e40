#include "tally/text_search.h"

#include <algorithm>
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

// How many positions the searches try at a step, and the 64-bit words their lanes fill.
constexpr std::size_t kBlock = 16;
constexpr std::size_t kLanesPerWord = 4;
constexpr std::size_t kWords = kBlock / kLanesPerWord;
// The lowest bit of each 16-bit lane.
constexpr std::uint64_t kLowBits = 0x0001000100010001u;

// The positions of a block where a pattern may begin, its first and last characters being there.
class Candidates {
 public:
  // The block of kBlock positions from at; the last of them must lie within the text. The lanes
  // are a loop of fixed length without an exit, which GCC makes into a few vector operations when
  // it is not unrolled first.
  Candidates(const char16_t* at, std::u16string_view pattern) {
    const char16_t first = pattern.front();
    const char16_t last = pattern.back();
    const char16_t* lasts = at + pattern.size() - 1;
    std::uint16_t lanes[kBlock];
#pragma GCC unroll 1
    for (std::size_t i = 0; i < kBlock; ++i) {
      lanes[i] =
          static_cast<std::uint16_t>(-static_cast<int>((at[i] == first) & (lasts[i] == last)));
    }
    static_assert(sizeof lanes == sizeof words_);
    std::memcpy(words_, lanes, sizeof lanes);
  }

  // Whether any position is a candidate, without a branch a lane.
  bool Any() const {
    static_assert(kWords == 4);
    return (words_[0] | words_[1] | words_[2] | words_[3]) != 0;
  }
  // The first candidate at or after position i of the block, or kBlock when none is.
  std::size_t FirstFrom(std::size_t i) const {
    for (std::size_t w = i / kLanesPerWord; w < kWords; ++w) {
      std::uint64_t bits = words_[w] & kLowBits;
      if (w == i / kLanesPerWord) bits &= ~std::uint64_t{0} << (i % kLanesPerWord * 16);
      if (bits != 0) {
        return w * kLanesPerWord + static_cast<std::size_t>(std::countr_zero(bits)) / 16;
      }
    }
    return kBlock;
  }
  // The last candidate before position i of the block (i > 0), or kBlock when none is.
  std::size_t LastBefore(std::size_t i) const {
    for (std::size_t w = (i - 1) / kLanesPerWord + 1; w-- > 0;) {
      std::uint64_t bits = words_[w] & kLowBits;
      if (w == (i - 1) / kLanesPerWord) {
        bits &= ~std::uint64_t{0} >> (63 - (i - 1) % kLanesPerWord * 16);
      }
      if (bits != 0) {
        return w * kLanesPerWord + static_cast<std::size_t>(std::bit_width(bits) - 1) / 16;
      }
    }
    return kBlock;
  }

 private:
  std::uint64_t words_[kWords];
};

// Whether the pattern begins at a candidate position of text: the characters between its first
// and last, which match there. Patterns are short: a loop, where memcmp would cost a call.
bool MatchesAt(std::u16string_view text, std::size_t at, std::u16string_view pattern) {
  for (std::size_t i = 1; i + 1 < pattern.size(); ++i) {
    if (text[at + i] != pattern[i]) return false;
  }
  return true;
}

}  // namespace

std::size_t FindForwards(std::u16string_view text, std::u16string_view pattern, std::size_t from) {
  if (text.size() < pattern.size()) return npos;
  // The positions at which the pattern fits end before `end`.
  const std::size_t end = text.size() - pattern.size() + 1;
  if (end < kBlock) {
    for (std::size_t at = from; at < end; ++at) {
      if (BeginsAt(text, at, pattern)) return at;
    }
    return npos;
  }
  for (std::size_t at = from; at < end;) {
    // The last block ends at the last position, over some positions already tried.
    const std::size_t base = std::min(at, end - kBlock);
    const Candidates candidates(text.data() + base, pattern);
    if (candidates.Any()) {
      for (std::size_t i = candidates.FirstFrom(at - base); i < kBlock;
           i = candidates.FirstFrom(i + 1)) {
        if (MatchesAt(text, base + i, pattern)) return base + i;
      }
    }
    at = base + kBlock;
  }
  return npos;
}

std::size_t FindMarkerBackwards(std::u16string_view text, std::u16string_view marker,
                                std::size_t from, std::size_t to) {
  // Positions below end are still to be tried, a block at a time; a block reaches below `from`
  // rather than leave a few positions to be tried one by one.
  std::size_t end = to + 1;
  while (end > from) {
    if (end < kBlock) {
      while (end > from) {
        if (BeginsAt(text, --end, marker)) return end;
      }
      return npos;
    }
    const std::size_t base = end - kBlock;
    const std::size_t low = std::max(base, from);
    const Candidates candidates(text.data() + base, marker);
    if (candidates.Any()) {
      for (std::size_t i = candidates.LastBefore(kBlock); i < kBlock && base + i >= low;
           i = i > 0 ? candidates.LastBefore(i) : kBlock) {
        if (MatchesAt(text, base + i, marker)) return base + i;
      }
    }
    end = low;
  }
  return npos;
}

}  // namespace zumie
