/*
 * Feeds small diary pages to the page scan and compares the resulting (name, count) pairs. A page
 * goes either whole through ScanPage or in pieces through one PageScanner, and both ways must fill
 * a table alike. The scan looks for the month text and takes the name that stands between the
 * marker before it and the date. In the comment ranking both kinds of marker start a name; in the
 * first comment ranking only the list marker does.
 */
#include "tally/scan_page.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tally/page_scanner.h"
#include "tests/support/fake_window.h"
#include "tests/support/tally_slots.h"

namespace zumie {
namespace {

using testing::Tally;
using testing::UsedSlots;

// Stands above the page texts built from it, because objects at namespace scope in one file are
// initialized in the order of their definitions.
const Text kList(kListMarker);

// A page text of characters of the Basic Multilingual Plane, as reading a page gives it.
std::u16string PageText(const Text& text) { return std::u16string(text.begin(), text.end()); }

// Starts from an empty table on each call. The pairs come in slot order, so an expected tally also
// fixes the order in which the names were first counted.
Tally Scan(const Text& page, const Text& month, RankingMode mode) {
  CommenterTable table;
  ScanPage(PageText(page), month, mode, table);
  return UsedSlots(table);
}

// The page handed to a PageScanner in the pieces that the cuts (ascending positions) make.
Tally ScanInPieces(const Text& page, const Text& month, RankingMode mode,
                   const std::vector<std::size_t>& cuts) {
  // Kept in a variable because the pieces below are views into it.
  const std::u16string text = PageText(page);
  CommenterTable table;
  // One scanner takes all the pieces, since a marker, name or date split by a cut can only be put
  // together by state that it carries over.
  PageScanner scanner(month, mode, table);
  std::size_t at = 0;
  for (const std::size_t cut : cuts) {
    // A cut at 0 hands over an empty piece, which must change nothing.
    scanner.Scan(std::u16string_view(text).substr(at, cut - at));
    at = cut;
  }
  scanner.Scan(std::u16string_view(text).substr(at));
  return UsedSlots(table);
}

// A page cut anywhere counts what the whole page counts: one cut at every position, and pieces of
// every length.
void ExpectEveryCutCountsTheSame(const Text& page, const Text& month, RankingMode mode) {
  // Cut positions are counted in the UTF-32 page but applied to its UTF-16 form. The two agree
  // only while the page stays within the Basic Multilingual Plane.
  const Tally whole = Scan(page, month, mode);
  for (std::size_t cut = 0; cut <= page.size(); ++cut) {
    ASSERT_EQ(ScanInPieces(page, month, mode, {cut}), whole) << "cut at " << cut;
  }
  for (std::size_t length = 1; length <= page.size(); ++length) {
    std::vector<std::size_t> cuts;
    // The cuts stop before the page's end, so the last piece is never empty here: 10 characters in
    // pieces of 3 are cut at 3, 6 and 9, which leaves a piece of 1.
    for (std::size_t cut = length; cut < page.size(); cut += length) cuts.push_back(cut);
    ASSERT_EQ(ScanInPieces(page, month, mode, cuts), whole) << "pieces of " << length;
  }
}

// Four entries: three comments, two comments, none, one. Headings carry dates of the month too.
const Text kMonthPage = U"<html><body><h2>2005/12/01 晴れ</h2>本文です" + kList +
                        U"たろう 2005/12/01 21:15<BR>こんにちは"
                        U"<LI>はなこ 2005/12/01 22:00<BR>どうも"
                        U"<LI>ﾐｹ 2005/12/02 01:00<BR>夜更かし①</Font></ul>"
                        U"<h2>2005/12/02</h2>本文" +
                        kList +
                        U"はなこ 2005/12/02 07:00<BR>一番"
                        U"<LI>たろう 2005/12/02 08:00<BR>二番</Font></ul>"
                        U"<h2>2005/12/03</h2>コメントなし"
                        U"<h2>2005/12/04</h2>" +
                        kList + U"はなこ 2005/12/04 09:00<BR>また一番</Font></ul></body></html>";

// はなこ comments at 22:00, 07:00 and 09:00, which makes 3. The dates in the headings add nothing,
// though they match the month text as well.
TEST(ScanPageTest, CommentRankingCountsEveryComment) {
  EXPECT_EQ(Scan(kMonthPage, U"2005/12", RankingMode::CommentRanking),
            (Tally{{U"たろう", 2}, {U"はなこ", 3}, {U"ﾐｹ", 1}}));
}

// たろう opens the first entry and はなこ the second and fourth. The entry without comments adds
// nothing, and ﾐｹ, never first, takes no slot.
TEST(ScanPageTest, FirstCommentRankingCountsOnlyTheFirstCommentOfEachEntry) {
  EXPECT_EQ(Scan(kMonthPage, U"2005/12", RankingMode::FirstCommentRanking),
            (Tally{{U"たろう", 1}, {U"はなこ", 2}}));
}

TEST(ScanPageTest, TheMonthPageCutAnywhereCountsTheSame) {
  for (const RankingMode mode : {RankingMode::CommentRanking, RankingMode::FirstCommentRanking}) {
    ExpectEveryCutCountsTheSame(kMonthPage, U"2005/12", mode);
  }
}

TEST(ScanPageTest, OtherMonthsOnThePageCountNothing) {
  EXPECT_TRUE(Scan(kMonthPage, U"2005/11", RankingMode::CommentRanking).empty());
}

struct OccurrenceCase {
  const char* what;
  Text page;
  RankingMode mode;
  Tally expected;
  // Lets GoogleTest name a failing case by its description instead of dumping the bytes of the
  // struct.
  friend void PrintTo(const OccurrenceCase& c, std::ostream* out) { *out << c.what; }
};

class OccurrenceTest : public ::testing::TestWithParam<OccurrenceCase> {};

TEST_P(OccurrenceTest, CountsTheNameBeforeTheMonthText) {
  const OccurrenceCase& c = GetParam();
  EXPECT_EQ(Scan(c.page, U"2005/12", c.mode), c.expected) << c.what;
  ExpectEveryCutCountsTheSame(c.page, U"2005/12", c.mode);
}

// The longest name that still counts; the cases add one character to it to cross the limit.
const Text kName100(100, U'名');

// The name runs from the end of the nearest marker to one character before the month text, and
// that character is dropped whatever it is: "<LI>AB2005/12/01" counts A. With two spaces before
// the date, one goes and the other stays in the name. An occurrence whose name would be empty or
// too long is skipped and the scan goes on, which is why many cases end with a valid B.
INSTANTIATE_TEST_SUITE_P(
    Cases, OccurrenceTest,
    ::testing::Values(
        OccurrenceCase{"list marker, then a second comment line",
                       kList + U"A 2005/12/01<LI>B 2005/12/02",
                       RankingMode::CommentRanking,
                       {{U"A", 1}, {U"B", 1}}},
        OccurrenceCase{"the same page counts A alone as first comment",
                       kList + U"A 2005/12/01<LI>B 2005/12/02",
                       RankingMode::FirstCommentRanking,
                       {{U"A", 1}}},
        OccurrenceCase{"no marker before the month text",
                       U"たろう 2005/12/01<LI>B 2005/12/02",
                       RankingMode::CommentRanking,
                       {{U"B", 1}}},
        OccurrenceCase{"marker right before the month text, and the scan goes on",
                       U"<LI>2005/12/01<LI>B 2005/12/02",
                       RankingMode::CommentRanking,
                       {{U"B", 1}}},
        OccurrenceCase{"two markers close together: the later one starts the name",
                       U"<LI><LI>A 2005/12",
                       RankingMode::CommentRanking,
                       {{U"A", 1}}},
        OccurrenceCase{
            "marker that overlaps the month text", U"<LI>2005/12", RankingMode::CommentRanking, {}},
        OccurrenceCase{"marker, separator, month text: an empty name",
                       U"<LI> 2005/12/01<LI>B 2005/12/02",
                       RankingMode::CommentRanking,
                       {{U"B", 1}}},
        OccurrenceCase{"a name of 100 characters counts",
                       U"<LI>" + kName100 + U" 2005/12/01",
                       RankingMode::CommentRanking,
                       {{kName100, 1}}},
        OccurrenceCase{"a name of 100 characters after the list marker counts",
                       kList + kName100 + U" 2005/12/01",
                       RankingMode::FirstCommentRanking,
                       {{kName100, 1}}},
        OccurrenceCase{"a name of 101 characters does not",
                       U"<LI>" + kName100 + U"x 2005/12/01<LI>B 2005/12/02",
                       RankingMode::CommentRanking,
                       {{U"B", 1}}},
        OccurrenceCase{"a second date in one comment line",
                       U"<LI>A 2005/12/01 また 2005/12/05 に<LI>B 2005/12/02",
                       RankingMode::CommentRanking,
                       {{U"A", 1}, {U"B", 1}}},
        OccurrenceCase{"the separator is whatever stands before the date",
                       U"<LI>AB2005/12/01<LI>C\t2005/12/02",
                       RankingMode::CommentRanking,
                       {{U"A", 1}, {U"C", 1}}},
        OccurrenceCase{"case and width make different commenters",
                       U"<LI>abc 2005/12<LI>ABC 2005/12<LI>ａｂｃ 2005/12<LI>abc 2005/12",
                       RankingMode::CommentRanking,
                       {{U"abc", 2}, {U"ABC", 1}, {U"ａｂｃ", 1}}},
        OccurrenceCase{"names are taken unchanged, markup and spaces included",
                       U"<LI> <b>太郎</b>  2005/12/01",
                       RankingMode::CommentRanking,
                       {{U" <b>太郎</b> ", 1}}}));

// B appears in November only and keeps that month. A is found again in slot 1, where its count
// becomes 2 and its month moves on to 2005/12.
TEST(ScanPageTest, ScansAddUpAndKeepEachNamesSlot) {
  CommenterTable table;
  ScanPage(u"<LI>B 2005/11/02<LI>A 2005/11/03", U"2005/11", RankingMode::CommentRanking, table);
  ScanPage(u"<LI>A 2005/12/01<LI>C 2005/12/02", U"2005/12", RankingMode::CommentRanking, table);

  EXPECT_EQ(UsedSlots(table), (Tally{{U"B", 1}, {U"A", 2}, {U"C", 1}}));
  EXPECT_EQ(table.Slot(0).LastMonth, U"2005/11");
  EXPECT_EQ(table.Slot(1).LastMonth, U"2005/12");
}

// The month text is looked for four and eight positions at a time, by its first and last
// characters: every offset from the page's start, an occurrence that ends the page, and texts whose
// first and last characters match and whose middle does not.
TEST(ScanPageTest, FindsTheMonthTextAtEveryOffsetAndAtThePagesEnd) {
  // Offsets 0 to 19 put the match at each position within a block of four or eight, and in later
  // blocks too.
  for (std::size_t offset = 0; offset < 20; ++offset) {
    const Text filler(offset, U'x');
    EXPECT_EQ(Scan(filler + U"<LI>A 2005/12", U"2005/12", RankingMode::CommentRanking),
              (Tally{{U"A", 1}}))
        << offset;
    // 2005/22 and 2105/12 begin and end like 2005/12. Taking either for a match would count A
    // beside B. The x at the end keeps the true match off the page's end.
    EXPECT_EQ(Scan(filler + U"<LI>A 2005/22 2105/12 2005/1 2" + filler + U"<LI>B 2005/12x",
                   U"2005/12", RankingMode::CommentRanking),
              (Tally{{U"B", 1}}))
        << offset;
  }
}

// The page does hold U+F612 after 2005/12, so a shortened month text would count A.
TEST(ScanPageTest, AMonthTextBeyondTheBasicPlaneOccursNowhere) {
  // U+1F612 would read as U+F612 if it were cut to 16 bits.
  EXPECT_TRUE(
      Scan(U"<LI>A 2005/12\uF612", U"2005/12\U0001F612", RankingMode::CommentRanking).empty());
}

}  // namespace
}  // namespace zumie
