/*
 * Drives the month-range action, which takes a year and a first and last month from three text
 * boxes and fetches the months between them into one ranking. It checks the format of the boxes
 * first, then writes each month into Text2 and fetches it. The last month is read again as the
 * range proceeds, so the tests change it, or clear the table, from the pending-events hook and
 * look at which months still ran.
 */
#include "app/actions/get_month_range.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/actions/clear_ranking.h"
#include "tests/support/action_rig.h"
#include "tests/support/tally_slots.h"

namespace zumie {
namespace {

using loopback::LoopbackServer;
using testing::Tally;
using testing::UsedSlots;

constexpr char32_t kYearMessage[] =
    U"年が正しく入力されていません\r\nYYYYの書式で入力してください\r\n例)2005月⇒2005";
constexpr char32_t kMonthMessage[] =
    U"日が正しく入力されていません。\r\nMMの書式で入力してください\r\n例)1月⇒01　12月⇒12";

// The month-range action over the sample diary on a loopback server.
struct Rig : testing::ActionRig {
  // Takes the month as the page name has it, without a slash: "200409" for 2004/09.
  int Requests(const std::string& month) {
    return server.RequestCount(LoopbackServer::PagePath("zumie" + month + ".html"));
  }
};

TEST(GetMonthRangeTest, FetchesEveryMonthOfTheRangeInOrderIntoOneRanking) {
  Rig rig;

  GetMonthRange(rig.window, rig.table, rig.services);

  EXPECT_EQ(rig.window.monthsWritten,
            (std::vector<Text>{U"2004/09", U"2004/10", U"2004/11", U"2004/12"}));
  for (const char* month : {"200409", "200410", "200411", "200412"}) {
    EXPECT_EQ(rig.Requests(month), 1) << month;
  }
  // Names are counted exactly as written, so the full-width ＡＢＣ and the plain ABC hold separate
  // entries.
  EXPECT_EQ(UsedSlots(rig.table), (Tally{{U"たろう", 6},
                                         {U"山田花子", 3},
                                         {U"こはる", 4},
                                         {U"ﾐｹ", 5},
                                         {U"ポチ", 3},
                                         {U"ＡＢＣ", 3},
                                         {U"ゆき①", 3},
                                         {U"ABC", 1}}));
  EXPECT_EQ(rig.table.Slot(1).LastMonth, U"2004/11");
  // The box keeps the last month fetched; the 2005/12 it held before is not put back.
  EXPECT_EQ(rig.window.textBoxes[TextBox::Text2], U"2004/12");
  EXPECT_TRUE(rig.window.messages.empty());
  EXPECT_TRUE(rig.window.ButtonsEnabled());
}

TEST(GetMonthRangeTest, RunsOnceForEqualMonthsAndNotAtAllForAFirstMonthAfterTheLast) {
  Rig equal;
  equal.window.textBoxes[TextBox::Text4] = U"11";
  equal.window.textBoxes[TextBox::Text5] = U"11";
  GetMonthRange(equal.window, equal.table, equal.services);
  EXPECT_EQ(equal.window.monthsWritten, std::vector<Text>{U"2004/11"});
  EXPECT_EQ(equal.table.EntryCount(), 6);

  // A reversed range is no format error: it ends with no message, no button change and Text2 as it
  // was.
  Rig reversed;
  reversed.window.textBoxes[TextBox::Text4] = U"12";
  reversed.window.textBoxes[TextBox::Text5] = U"09";
  GetMonthRange(reversed.window, reversed.table, reversed.services);
  EXPECT_TRUE(reversed.window.monthsWritten.empty());
  EXPECT_EQ(reversed.window.textBoxes[TextBox::Text2], U"2005/12");
  EXPECT_TRUE(reversed.window.messages.empty());
  EXPECT_TRUE(reversed.window.buttonHistory.empty());
}

// The message points at one of the arrays above, which have static storage and so outlive the
// parameters.
struct RejectionCase {
  Text year;
  Text first;
  Text last;
  const char32_t* message;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case with it, so it must
// stay in the namespace of RejectionCase.
void PrintTo(const RejectionCase& c, std::ostream* os) {
  *os << ToUtf8(c.year) << " " << ToUtf8(c.first) << "~" << ToUtf8(c.last);
}

class GetMonthRangeRejectionTest : public ::testing::TestWithParam<RejectionCase> {};

TEST_P(GetMonthRangeRejectionTest, ShowsTheFormatMessageAndRunsNothing) {
  const RejectionCase& c = GetParam();
  Rig rig;
  rig.window.textBoxes[TextBox::Text3] = c.year;
  rig.window.textBoxes[TextBox::Text4] = c.first;
  rig.window.textBoxes[TextBox::Text5] = c.last;

  GetMonthRange(rig.window, rig.table, rig.services);

  ASSERT_EQ(rig.window.messages.size(), 1u);
  EXPECT_EQ(rig.window.messages[0].text, c.message);
  EXPECT_EQ(rig.window.messages[0].icon, MessageIcon::Critical);
  EXPECT_EQ(rig.window.messages[0].title, Text(U"書式が間違っています"));
  EXPECT_TRUE(rig.window.monthsWritten.empty());
  EXPECT_TRUE(rig.window.buttonHistory.empty());
  EXPECT_EQ(rig.window.textBoxes[TextBox::Text2], U"2005/12");
}

// The year needs four characters; a month needs two that read as a number, which "0." does not.
// The third case has all three boxes wrong and expects only the year's message, so the year is
// checked first.
INSTANTIATE_TEST_SUITE_P(Cases, GetMonthRangeRejectionTest,
                         ::testing::Values(RejectionCase{U"04", U"09", U"12", kYearMessage},
                                           RejectionCase{U"20045", U"09", U"12", kYearMessage},
                                           RejectionCase{U"04", U"9", U"123", kYearMessage},
                                           RejectionCase{U"2004", U"9", U"12", kMonthMessage},
                                           RejectionCase{U"2004", U"09", U"123", kMonthMessage},
                                           RejectionCase{U"2004", U"ab", U"12", kMonthMessage},
                                           RejectionCase{U"2004", U"09", U"1x", kMonthMessage},
                                           RejectionCase{U"2004", U"0.", U"12", kMonthMessage}));

// The year is checked by its length alone, unlike the months, and goes into the page name
// unchanged.
TEST(GetMonthRangeTest, AYearOfFourLettersPasses) {
  Rig rig;
  rig.window.textBoxes[TextBox::Text3] = U"abcd";
  rig.window.textBoxes[TextBox::Text4] = U"11";
  rig.window.textBoxes[TextBox::Text5] = U"12";
  GetMonthRange(rig.window, rig.table, rig.services);
  EXPECT_EQ(rig.window.monthsWritten, (std::vector<Text>{U"abcd/11", U"abcd/12"}));
  EXPECT_GE(rig.Requests("abcd11"), 1);
}

TEST(GetMonthRangeTest, ALastMonthChangedDuringARunMovesTheEnd) {
  Rig rig;
  rig.window.onPendingEvents = [&] {
    // The edit lands while September runs. The end is read again before the next month, so October
    // still runs and November does not.
    if (rig.window.textBoxes[TextBox::Text2] == U"2004/09") {
      rig.window.textBoxes[TextBox::Text5] = U"10";
    }
  };
  GetMonthRange(rig.window, rig.table, rig.services);
  EXPECT_EQ(rig.window.monthsWritten, (std::vector<Text>{U"2004/09", U"2004/10"}));
}

TEST(GetMonthRangeTest, ALastMonthThatNoLongerReadsAsANumberStopsTheRangeWithTheMessage) {
  Rig rig;
  // The box is valid when the action starts and breaks during September. That month is finished,
  // then the reread fails and the message appears once.
  rig.window.onPendingEvents = [&] { rig.window.textBoxes[TextBox::Text5] = U"x"; };
  GetMonthRange(rig.window, rig.table, rig.services);
  EXPECT_EQ(rig.window.monthsWritten, std::vector<Text>{U"2004/09"});
  ASSERT_EQ(rig.window.messages.size(), 1u);
  EXPECT_EQ(rig.window.messages[0].text, kMonthMessage);
}

TEST(GetMonthRangeTest, AClearInThePauseBetweenMonthsLeavesOnlyTheLaterMonths) {
  Rig rig;
  bool cleared = false;
  rig.window.onPendingEvents = [&] {
    // The working buttons are enabled only in the pauses between months.
    if (!cleared && rig.window.ButtonsEnabled() &&
        rig.window.textBoxes[TextBox::Text2] == U"2004/11") {
      ClearRanking(rig.window, rig.table);
      cleared = true;
    }
  };
  GetMonthRange(rig.window, rig.table, rig.services);

  // Tells a hook whose condition was never met from a wrong count.
  ASSERT_TRUE(cleared);
  // Only December's comments are left: 山田花子, who has 3 in the whole range, is gone.
  EXPECT_EQ(UsedSlots(rig.table), (Tally{{U"たろう", 2},
                                         {U"ﾐｹ", 2},
                                         {U"ゆき①", 1},
                                         {U"ポチ", 1},
                                         {U"ＡＢＣ", 1},
                                         {U"こはる", 1}}));
}

}  // namespace
}  // namespace zumie
