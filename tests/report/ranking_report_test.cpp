/*
 * Ranks small hand-made comment tables and checks the order, the ranks, the cut at the top, the
 * counts by month, the comparison with an earlier period, the merging of aliases and the title.
 * The tests fill a table with Record, set months and options in ReportSettings and pass both to
 * BuildRankingReport; Rows and Added turn the report into plain vectors to compare. Counts by
 * month go in separately, as totals before and after a month. Several tests share the FiveNames
 * table, so the ranks they expect rest on its counts and its order.
 */
#include "report/ranking_report.h"

#include <gtest/gtest.h>

#include "tests/support/report_texts.h"
#include "tests/support/tally_slots.h"

namespace zumie {
namespace {

using testing::ForMonths;
using testing::Record;
using Change = EarlierPlace::Change;

struct Expected {
  Text name;
  std::int32_t count;
  int rank;
};

std::vector<Expected> Rows(const RankingReport& report) {
  std::vector<Expected> rows;
  for (const ReportRow& row : report.rows) {
    rows.push_back({Text(report.NameOf(row)), row.count, row.rank});
  }
  return rows;
}

// EXPECT_EQ on two vectors of rows needs this operator for their elements.
bool operator==(const Expected& a, const Expected& b) {
  return a.name == b.name && a.count == b.count && a.rank == b.rank;
}

// GoogleTest finds PrintTo by argument-dependent lookup, so a failed comparison shows たろう 3 #1
// instead of raw bytes.
void PrintTo(const Expected& row, std::ostream* out) {
  *out << ToUtf8(row.name) << " " << row.count << " #" << row.rank;
}

// Copies into a vector because std::span has no operator==. at() throws on a row the report lacks,
// so a report cut too short fails instead of being read past its end.
std::vector<std::int32_t> Added(const RankingReport& report, std::size_t row) {
  const std::span<const std::int32_t> added = report.AddedByMonth(report.rows.at(row));
  return {added.begin(), added.end()};
}

// Five names, first seen in this order: ties keep it. The table outlives the reports that view it.
const CommenterTable& FiveNames() {
  static const CommenterTable table = [] {
    CommenterTable made;
    Record(made, U"あき", 1, U"2005/12");
    Record(made, U"たろう", 3, U"2005/12");
    Record(made, U"ﾐｹ", 2, U"2005/12");
    Record(made, U"こはる", 3, U"2005/12");
    Record(made, U"ポチ", 1, U"2005/12");
    return made;
  }();
  return table;
}

TEST(RankingReportTest, RanksMostCommentsFirstTiesSharingARankInFirstSeenOrder) {
  // A rank is one more than the number of rows with a higher count: two names with 3 share rank 1,
  // ﾐｹ with 2 gets rank 3, and both names with 1 get rank 4.
  const RankingReport report = BuildRankingReport(FiveNames(), {}, ForMonths({U"2005/12"}));
  EXPECT_EQ(
      Rows(report),
      (std::vector<Expected>{
          {U"たろう", 3, 1}, {U"こはる", 3, 1}, {U"ﾐｹ", 2, 3}, {U"あき", 1, 4}, {U"ポチ", 1, 4}}));
  EXPECT_FALSE(report.compared);
  // Slots go by first appearance, not by rank: たろう was recorded second.
  EXPECT_EQ(report.rows[0].slot, 1);
  EXPECT_EQ(LargestCount(report), 3);
}

TEST(RankingReportTest, TopKeepsTheFirstRanksWithTiesAtTheLastAndLeavesOutTheExcluded) {
  ReportSettings settings = ForMonths({U"2005/12"});
  // The cut goes by rank, not by number of rows: 3 lets in ranks 1, 1 and 3, while 4 lets in both
  // names that share rank 4, which makes five rows.
  settings.top = 3;
  EXPECT_EQ(BuildRankingReport(FiveNames(), {}, settings).rows.size(), 3u);
  settings.top = 4;
  EXPECT_EQ(BuildRankingReport(FiveNames(), {}, settings).rows.size(), 5u);
  settings.top = 1;
  settings.excluded = {U"たろう"};
  EXPECT_EQ(Rows(BuildRankingReport(FiveNames(), {}, settings)),
            (std::vector<Expected>{{U"こはる", 3, 1}}));
}

TEST(RankingReportTest, ByMonthGivesEachRowWhatEachMonthAdded) {
  ReportSettings settings = ForMonths({U"2005/11", U"2005/12"});
  settings.byMonth = true;
  // Slot 0 got 1 then 0, slot 1 got 2 then 1; the later slots came in December only.
  MonthCounts counts;
  // AddMonth takes the total of each slot before and after the month; a slot missing from the
  // first list starts at zero. December thus adds 0, 1, 2, 3 and 1.
  counts.AddMonth({}, {1, 2});
  counts.AddMonth({1, 2}, {1, 3, 2, 3, 1});
  const RankingReport report = BuildRankingReport(FiveNames(), counts, settings);
  EXPECT_EQ(report.NameOf(report.rows[0]), U"たろう");
  EXPECT_EQ(Added(report, 0), (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(report.NameOf(report.rows[3]), U"あき");
  EXPECT_EQ(Added(report, 3), (std::vector<std::int32_t>{1, 0}));
  // A name left out and the rows past the top keep the rest of the rows' counts their own.
  settings.excluded = {U"たろう"};
  // こはる (slot 3) and ﾐｹ (slot 2) remain. Counts looked up by row position instead of by slot would
  // wrongly give them {1, 0} and {2, 1}.
  settings.top = 2;
  const RankingReport cut = BuildRankingReport(FiveNames(), counts, settings);
  ASSERT_EQ(cut.rows.size(), 2u);
  EXPECT_EQ(cut.NameOf(cut.rows[1]), U"ﾐｹ");
  EXPECT_EQ(Added(cut, 0), (std::vector<std::int32_t>{0, 3}));
  EXPECT_EQ(Added(cut, 1), (std::vector<std::int32_t>{0, 2}));
  // byMonth is off here, so the rows have no month counts although counts are passed in.
  const RankingReport single = BuildRankingReport(FiveNames(), counts, ForMonths({U"2005/12"}));
  EXPECT_TRUE(single.AddedByMonth(single.rows[0]).empty());
  EXPECT_EQ(single.EarlierOf(single.rows[0]), nullptr);
}

TEST(RankingReportTest, ComparesEachRowWithItsRankInTheEarlierPeriod) {
  CommenterTable earlier;
  Record(earlier, U"ﾐｹ", 5, U"2005/11");
  Record(earlier, U"あき", 4, U"2005/11");
  Record(earlier, U"たろう", 2, U"2005/11");
  Record(earlier, U"こはる", 2, U"2005/11");
  Record(earlier, U"除外", 9, U"2005/11");
  ReportSettings settings = ForMonths({U"2005/12"});
  // Left in, 除外 with 9 would hold the earlier rank 1 and push たろう from 3 to 4, turning its ↑2 into
  // ↑3.
  settings.excluded = {U"除外"};
  settings.top = 3;
  const RankingReport report = BuildRankingReport(FiveNames(), {}, settings, &earlier);
  ASSERT_TRUE(report.compared);
  ASSERT_EQ(report.rows.size(), 3u);
  // Now: たろう 1, こはる 1, ﾐｹ 3. Before, without the excluded name: ﾐｹ 1, あき 2, たろう 3,
  // こはる 3. ポチ is new, but the top three leave it out.
  const std::vector<std::pair<Change, int>> expected = {
      {Change::Up, 3}, {Change::Up, 3}, {Change::Down, 1}};
  const std::vector<Text> shown = {U"↑2", U"↑2", U"↓2"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const EarlierPlace* place = report.EarlierOf(report.rows[i]);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->change, expected[i].first) << i;
    EXPECT_EQ(place->rank, expected[i].second) << i;
    EXPECT_EQ(ChangeText(*place), shown[i]) << i;
  }
  // Without the cut both names at rank 4 show: あき was second before, hence ↓2; ポチ had no place,
  // hence NEW and a rank of 0.
  settings.top.reset();
  const RankingReport all = BuildRankingReport(FiveNames(), {}, settings, &earlier);
  EXPECT_EQ(all.NameOf(all.rows[3]), U"あき");
  EXPECT_EQ(ChangeText(*all.EarlierOf(all.rows[3])), U"↓2");
  EXPECT_EQ(all.NameOf(all.rows[4]), U"ポチ");
  EXPECT_EQ(ChangeText(*all.EarlierOf(all.rows[4])), U"NEW");
  EXPECT_EQ(all.EarlierOf(all.rows[4])->rank, 0);
  // No row above keeps its rank, so the sign for an unchanged one is checked on a place made by
  // hand.
  EXPECT_EQ(ChangeText({Change::Same, 2, 0}), U"→");
}

// With an alias file, each group is one row under its shown name, in the months asked for and
// in the earlier period alike; a spelling left out takes its whole group with it.
TEST(RankingReportTest, MergesTheGroupsOfTheAliasFileEverywhereBeforeRankingOrLeavingOut) {
  CommenterTable counted;
  // Taken while the table is still empty, as the starting point of November. It is taken again
  // before the December records, since a month's share is the difference between the totals on
  // either side.
  std::vector<std::int32_t> before = MonthCounts::CountsOf(counted);
  Record(counted, U"ＡＢＣ", 4, U"2005/11");
  Record(counted, U"ken", 3, U"2005/11");
  Record(counted, U"ポチ", 5, U"2005/11");
  MonthCounts counts;
  counts.AddMonth(before, MonthCounts::CountsOf(counted));
  before = MonthCounts::CountsOf(counted);
  Record(counted, U"abc", 2, U"2005/12");
  Record(counted, U"ABC", 1, U"2005/12");
  Record(counted, U"Ｋｅｎ", 1, U"2005/12");
  counts.AddMonth(before, MonthCounts::CountsOf(counted));
  CommenterTable earlier;
  Record(earlier, U"ポチ", 1, U"2005/09");
  Record(earlier, U"abc", 1, U"2005/09");
  Record(earlier, U"ＡＢＣ", 1, U"2005/10");

  ReportSettings settings = ForMonths({U"2005/11", U"2005/12"});
  settings.byMonth = true;
  settings.aliases = AliasSet::Read("ABC = ＡＢＣ, abc\nken = Ｋｅｎ\n");
  const RankingReport report = BuildRankingReport(counted, counts, settings, &earlier);
  EXPECT_EQ(Rows(report), (std::vector<Expected>{{U"ABC", 7, 1}, {U"ポチ", 5, 2}, {U"ken", 4, 3}}));
  // The latest month among the spellings counts: ＡＢＣ itself was last seen in 2005/11.
  EXPECT_EQ(report.LastMonthOf(report.rows[0]), U"2005/12");
  // Three slots add up: 4 from ＡＢＣ in November, then 2 from abc and 1 from ABC in December.
  EXPECT_EQ(Added(report, 0), (std::vector<std::int32_t>{4, 3}));
  EXPECT_EQ(Added(report, 2), (std::vector<std::int32_t>{3, 1}));
  // Before: ABC 2 (two spellings), ポチ 1.
  EXPECT_EQ(ChangeText(*report.EarlierOf(report.rows[0])), U"→");
  EXPECT_EQ(ChangeText(*report.EarlierOf(report.rows[1])), U"→");
  EXPECT_EQ(ChangeText(*report.EarlierOf(report.rows[2])), U"NEW");
  // The report holds the merged table its rows view, in first-seen order of the groups.
  ASSERT_EQ(report.table, report.merged.get());
  ASSERT_EQ(report.table->EntryCount(), 3);
  EXPECT_EQ(report.table->Slot(0).Name, U"ABC");
  EXPECT_EQ(report.table->Slot(1).Name, U"ken");

  settings.excluded = {U"abc"};
  EXPECT_EQ(Rows(BuildRankingReport(counted, counts, settings, &earlier)),
            (std::vector<Expected>{{U"ポチ", 5, 1}, {U"ken", 4, 2}}));
  settings.aliases = AliasSet();
  // With no groups the report views the counted table itself. The exclusion still stands but now
  // matches abc alone, so six spellings leave five rows.
  const RankingReport unmerged = BuildRankingReport(counted, counts, settings);
  EXPECT_EQ(unmerged.table, &counted);
  EXPECT_EQ(unmerged.rows.size(), 5u);
}

TEST(RankingReportTest, TitleNamesTheMonthsAndTheKind) {
  // The title needs no rows: it goes by the months and the mode, and joins the first and last of
  // several months.
  RankingReport report;
  report.months = {U"2005/12"};
  EXPECT_EQ(ReportTitle(report), U"2005/12 コメントランキング");
  report.months = {U"2004/09", U"2004/10", U"2004/11", U"2004/12"};
  report.mode = RankingMode::FirstCommentRanking;
  EXPECT_EQ(ReportTitle(report), U"2004/09〜2004/12 一番乗りランキング");
}

}  // namespace
}  // namespace zumie
