#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tally/page_scanner.h"
#include "tally/scan_page.h"
#include "tests/support/comment_records.h"
#include "tests/support/tally_slots.h"

namespace zumie {
namespace {

using testing::Tally;
using testing::UsedSlots;

using Record = testing::CommentRecord;
using Records = testing::CommentRecords;

std::u16string PageText(const Text& text) { return std::u16string(text.begin(), text.end()); }

// Two entries: the first with three comments, the second with one whose date the page ends; a
// date in an entry's text and a comment that mentions the month are not comments of their own.
const Text kPage = Text(U"<h2>2005/12/03</h2>") + Text(kListMarker) +
                   U"たろう 2005/12/03 21:15<BR>また 2005/12/04 に<LI>ﾐｹ 2005/12/03<BR>はい"
                   U"<LI>たろう 2005/12/03 22:05<BR>ども</Font></ul><h2>2005/12/04</h2>" +
                   Text(kListMarker) + U"ﾐｹ 2005/12/04";

const std::u16string kText = PageText(kPage);

const std::vector<Record> kRecords = {
    {u"たろう", u"2005/12/03 21:15", true},
    {u"ﾐｹ", u"2005/12/03", false},
    {u"たろう", u"2005/12/03 22:05", false},
    {u"ﾐｹ", u"2005/12/04", true},
};

// The page in pieces of `length`, the first of them `first` long.
std::tuple<std::vector<Record>, Tally> ScanInPieces(RankingMode mode, std::size_t length,
                                                    std::size_t first) {
  const std::u16string_view text = kText;
  CommenterTable table;
  Records records;
  PageScanner scanner(U"2005/12", mode, table, &records);
  scanner.Receive(text.substr(0, first));
  for (std::size_t at = first; at < text.size(); at += length) {
    scanner.Receive(text.substr(at, length));
  }
  scanner.Finish();
  return {records.list, UsedSlots(table)};
}

TEST(CommentRecords, EveryCommentLineInPageOrderWithItsDateAndPlaceInAnyPieces) {
  for (const RankingMode mode : {RankingMode::CommentRanking, RankingMode::FirstCommentRanking}) {
    CommenterTable plain;
    ScanPage(PageText(kPage), U"2005/12", mode, plain);
    for (std::size_t length = 1; length <= kPage.size(); ++length) {
      const auto [records, counted] = ScanInPieces(mode, length, length);
      ASSERT_EQ(records, kRecords) << "pieces of " << length;
      // The records change nothing of what the scan counts.
      ASSERT_EQ(counted, UsedSlots(plain)) << "pieces of " << length;
    }
    for (std::size_t cut = 0; cut <= kPage.size(); ++cut) {
      ASSERT_EQ(std::get<0>(ScanInPieces(mode, kPage.size(), cut)), kRecords) << "cut at " << cut;
    }
  }
}

TEST(CommentRecords, TheFirstCommentRankingCountsTheFirstRecords) {
  const auto [records, counted] = ScanInPieces(RankingMode::FirstCommentRanking, kPage.size(), 0);
  const Tally expected = {{U"たろう", 1}, {U"ﾐｹ", 1}};
  EXPECT_EQ(counted, expected);
}

}  // namespace
}  // namespace zumie
