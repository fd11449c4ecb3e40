/*
 * Checks that a ShownRanking takes up new aliases and new counts when Update is called, and that
 * Table and Report go by the result of the last Update until then.
 */
#include "report/shown_ranking.h"

#include <gtest/gtest.h>

namespace zumie {
namespace {

TEST(ShownRankingTest, ShowsTheCountedTableOrItsMergeMadeAnewAfterEachChange) {
  CommenterTable counted;
  counted.AddComments(U"ken", 2, U"2005/12");
  counted.AddComments(U"Ｋｅｎ", 1, U"2005/12");
  ShownRanking shown(counted);
  EXPECT_EQ(&shown.Table(), &counted);
  EXPECT_EQ(&shown.Update(), &counted);

  shown.UseAliases(AliasSet::Read("ken = Ｋｅｎ"));
  // Setting aliases changes nothing by itself; the merge comes with Update, giving 2 + 1 = 3 and
  // later 7.
  EXPECT_EQ(&shown.Table(), &counted);
  ASSERT_EQ(shown.Update().EntryCount(), 1);
  EXPECT_EQ(shown.Table().Slot(0).Count, 3);
  counted.AddComments(U"Ｋｅｎ", 4, U"2006/01");
  EXPECT_EQ(shown.Update().Slot(0).Count, 7);
  EXPECT_EQ(shown.Table().Slot(0).LastMonth, U"2006/01");

  // The report goes by the groups of the last Update, as the list does, titled as asked.
  shown.UseAliases(AliasSet());
  const RankingReport report =
      shown.Report({U"2005/12", U"2006/01"}, RankingMode::FirstCommentRanking);
  EXPECT_EQ(report.months, (std::vector<Text>{U"2005/12", U"2006/01"}));
  EXPECT_EQ(report.mode, RankingMode::FirstCommentRanking);
  ASSERT_EQ(report.rows.size(), 1u);
  EXPECT_EQ(report.NameOf(report.rows[0]), U"ken");
  EXPECT_EQ(report.rows[0].count, 7);

  // Only this Update drops the groups, so the two spellings are separate rows again.
  EXPECT_EQ(&shown.Update(), &counted);
  EXPECT_EQ(shown.Report({}, RankingMode::CommentRanking).rows.size(), 2u);
}

}  // namespace
}  // namespace zumie
