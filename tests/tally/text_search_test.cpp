#include "tally/text_search.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zumie {
namespace {

constexpr auto npos = std::u16string_view::npos;

// The last position in [from, to] at which the marker begins, one position at a time.
std::size_t PlainFindBackwards(std::u16string_view text, std::u16string_view marker,
                               std::size_t from, std::size_t to) {
  for (std::size_t at = to + 1; at-- > from;) {
    if (text.substr(at, marker.size()) == marker) return at;
  }
  return npos;
}

// Texts of a few characters that the patterns share, so that the candidates of a block lie side
// by side, fail and succeed next to each other, and straddle the blocks' ends; every position of
// texts a few blocks long is tried, forwards from it and backwards down to it. The pattern follows
// each text in memory, so that a search that reads past the text's end finds it there.
TEST(TextSearchTest, FindsWhatThePlainSearchesFind) {
  const std::u16string patterns[] = {u"2011/11", u"<LI>", u"<", u"aa", u"aab", u"abab", u"2005/12"};
  const std::u16string alphabet = u"2011/<LI>ab5";
  unsigned seed = 7;
  for (const std::u16string& pattern : patterns) {
    for (int round = 0; round < 300; ++round) {
      std::u16string text;
      seed = seed * 1103515245u + 12345u;
      const std::size_t length = (seed >> 8) % 50;
      for (std::size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        // A quarter of the time the pattern, or a start of it, goes in next.
        if ((seed >> 20) % 4 == 0) {
          text += pattern.substr(0, 1 + (seed >> 10) % pattern.size());
        } else {
          text += alphabet[(seed >> 8) % alphabet.size()];
        }
      }
      const std::u16string followed = text + pattern;
      const std::u16string_view view = std::u16string_view(followed).substr(0, text.size());
      for (std::size_t from = 0; from <= text.size(); ++from) {
        EXPECT_EQ(FindForwards(view, pattern, from), text.find(pattern, from))
            << "forwards from " << from << " in round " << round;
      }
      if (text.size() < pattern.size()) continue;
      const std::size_t lastStart = text.size() - pattern.size();
      for (std::size_t from = 0; from <= lastStart; ++from) {
        for (const std::size_t to : {from, (from + lastStart) / 2, lastStart}) {
          EXPECT_EQ(FindMarkerBackwards(view, pattern, from, to),
                    PlainFindBackwards(text, pattern, from, to))
              << "backwards in [" << from << ", " << to << "] in round " << round;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zumie
