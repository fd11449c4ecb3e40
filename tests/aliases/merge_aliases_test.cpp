#include "aliases/merge_aliases.h"

#include <gtest/gtest.h>

#include <limits>

namespace zumie {
namespace {

struct Row {
  Text name;
  std::int32_t count;
  Text lastMonth;
  bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(const CommenterTable& table) {
  std::vector<Row> rows;
  for (std::int32_t slot = 0; slot < table.EntryCount(); ++slot) {
    const CommenterRecord record = table.Slot(slot);
    rows.push_back({Text(record.Name), record.Count, Text(record.LastMonth)});
  }
  return rows;
}

void Count(CommenterTable& table, std::u32string_view name, std::u32string_view month) {
  table.AddComments(name, 1, month);
}

// Rows in the order a spelling of each was first seen; the last month is that of the scan that
// counted a spelling last, even when an earlier month was scanned after a later one.
TEST(MergeAliasesTest, SumsEachGroupInFirstSeenOrderWithTheLastScansMonth) {
  CommenterTable counted;
  Count(counted, U"ﾐｹ", U"2005/12");
  Count(counted, U"Ｋｅｎ", U"2005/12");
  Count(counted, U"たろう", U"2005/12");
  Count(counted, U"KEN", U"2005/12");
  Count(counted, U"Ｋｅｎ", U"2005/12");
  Count(counted, U"KEN", U"2005/11");
  Count(counted, U"ミケ", U"2005/11");
  Count(counted, U"ﾐｹ", U"2005/12");
  const AliasSet aliases = AliasSet::Read("ken = Ｋｅｎ, KEN\nミケ = ﾐｹ\n");

  const MergedTally merged = MergeAliases(counted, aliases);
  EXPECT_EQ(Rows(merged.table),
            (std::vector<Row>{
                {U"ミケ", 3, U"2005/12"}, {U"ken", 4, U"2005/11"}, {U"たろう", 1, U"2005/12"}}));
  EXPECT_EQ(merged.mergedSlot, (std::vector<std::int32_t>{0, 1, 2, 1, 0}));

  // What each month added, by the counted table's slots, as the merged rows.
  MonthCounts byMonth;
  byMonth.AddMonth({{0, 2}, {1, 2}, {2, 1}, {3, 1}});
  byMonth.AddMonth({{3, 1}, {4, 1}});
  MonthCounts expected;
  expected.AddMonth({{0, 2}, {1, 3}, {2, 1}});
  expected.AddMonth({{0, 1}, {1, 1}});
  EXPECT_EQ(MergeMonthCounts(byMonth, merged), expected);
}

TEST(MergeAliasesTest, WithoutGroupsTheRowsAreTheCountedOnes) {
  CommenterTable counted;
  Count(counted, U"a", U"2005/12");
  Count(counted, U"A", U"2005/12");
  EXPECT_EQ(Rows(MergeAliases(counted, AliasSet()).table), Rows(counted));
}

TEST(MergeAliasesTest, AMergedCountPastTheRangeIsAnError) {
  CommenterTable counted;
  counted.AddComments(U"a", std::numeric_limits<std::int32_t>::max(), U"2005/12");
  Count(counted, U"b", U"2005/12");
  EXPECT_THROW(MergeAliases(counted, AliasSet::Read("a = b")), std::overflow_error);
}

}  // namespace
}  // namespace zumie
