/*
 * Checks how a commenter table becomes the ranking list and how the list is sorted and copied.
 * RefreshRankingList reads the slots and writes rows to a FakeWindow, which keeps what it was
 * given in plain fields for the tests to read. Derived windows note the input state or throw at a
 * chosen step, to look inside a rebuild. The count texts are tested on their own, because the list
 * shows counts as padded text and still has to order them as numbers.
 */
#include "view/ranking_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "tests/support/fake_window.h"
#include "tests/support/tally_slots.h"

namespace zumie {
namespace {

using ::testing::ElementsAre;
using testing::FakeWindow;
using testing::Record;

TEST(RankingListTest, EmptyTableGivesEmptyListAndZeroCount) {
  CommenterTable table;
  FakeWindow window;
  // A leftover row and count text, so that an empty result shows that the refresh clears the old
  // ones.
  window.rows.push_back({U"old", U"  1", U"2005/11"});
  window.countPanel = U"7件みつかりました";

  RefreshRankingList(table, window);

  EXPECT_TRUE(window.rows.empty());
  EXPECT_EQ(window.countPanel, CountPanelText(0));
  EXPECT_TRUE(window.listInput);
  // One refresh asks for one repaint.
  EXPECT_EQ(window.repaints, 1);
}

// Notes whether the list's input was on at every appended row.
struct InputProbe : FakeWindow {
  std::vector<bool> inputAtAppend;
  RowId AppendRow() override {
    // Noted before the row is added, so the value is the state in which the append was called.
    inputAtAppend.push_back(listInput);
    return FakeWindow::AppendRow();
  }
};

// The counts 4, 1234 and 42 are in no sorted order, which shows that the rebuild keeps slot order
// and leaves sorting to others.
TEST(RankingListTest, RebuildShowsTheUsedSlotsInSlotOrderWithInputOffMeanwhile) {
  CommenterTable table;
  Record(table, U"たろう", 4, U"2005/12");
  Record(table, U"ﾐｹ", 1234, U"2005/11");
  Record(table, U"山田花子", 42, U"2005/12");
  InputProbe window;
  window.rows.push_back({U"old", U"  1", U"2005/11"});

  RefreshRankingList(table, window);

  EXPECT_THAT(window.rows, ElementsAre(RankingRow{U"たろう", U"  4", U"2005/12"},
                                       RankingRow{U"ﾐｹ", U"1234", U"2005/11"},
                                       RankingRow{U"山田花子", U" 42", U"2005/12"}));
  EXPECT_EQ(window.countPanel, U"3件みつかりました");
  // One entry for each appended row; the input is back on only after the last.
  EXPECT_THAT(window.inputAtAppend, ElementsAre(false, false, false));
  EXPECT_TRUE(window.listInput);
}

TEST(RankingListTest, TableGrownPastItsFirstSlotsIsShownWhole) {
  CommenterTable table;
  // 600 names take the table through two growths, its highest index going from 255 to 510 and then
  // 765.
  for (int i = 0; i < 600; ++i) {
    Record(table, U"name" + DecimalText(i), 1, U"2005/12");
  }
  FakeWindow window;

  RefreshRankingList(table, window);

  ASSERT_EQ(window.rows.size(), 600u);
  EXPECT_EQ(window.rows.back()[0], U"name599");
  EXPECT_EQ(window.countPanel, U"600件みつかりました");
}

// Shorter texts get spaces on the left, so 10 becomes " 10". Longer ones pass uncut, and an empty
// text becomes three spaces.
TEST(RankingListTest, CountTextFillsThreePlacesFromTheRight) {
  const struct {
    Text digits;
    Text shown;
  } cases[] = {
      {U"1", U"  1"},     {U"10", U" 10"}, {U"100", U"100"}, {U"999", U"999"},
      {U"1234", U"1234"}, {U"", U"   "},   {U"-5", U" -5"},  {U"2147483647", U"2147483647"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatCountText(c.digits), c.shown) << ToUtf8(c.digits);
  }
}

TEST(RankingListTest, CountOrderIsNumeric) {
  std::vector<Text> shown = {FormatCountText(U"999"), FormatCountText(U"1500"),
                             FormatCountText(U"1000"), FormatCountText(U"5"),
                             FormatCountText(U"42")};
  // The swapped arguments sort the largest count first. Compared as plain text, 999 would come
  // before 1500.
  std::sort(shown.begin(), shown.end(),
            [](const Text& a, const Text& b) { return CountTextLess(b, a); });
  EXPECT_THAT(shown, ElementsAre(U"1500", U"1000", U"999", U" 42", U"  5"));

  // A count text that holds no number (one whose setting failed) comes first.
  EXPECT_TRUE(CountTextLess(U"", U"  1"));
  EXPECT_FALSE(CountTextLess(U"  1", U""));
  // Equal counts are not less than each other, as std::sort requires of its comparison.
  EXPECT_FALSE(CountTextLess(U"  7", U"  7"));
  EXPECT_TRUE(CountTextLess(U" -3", U"  0"));
}

// Leading spaces are allowed, but a text without digits, with a stray letter or with a number out
// of range gives no value rather than 0 or a part of the number.
TEST(RankingListTest, CountTextValueReadsOnlyNumbers) {
  EXPECT_EQ(CountTextValue(U"  5"), 5);
  EXPECT_EQ(CountTextValue(U"1500"), 1500);
  EXPECT_EQ(CountTextValue(U" -2"), -2);
  EXPECT_EQ(CountTextValue(U""), std::nullopt);
  EXPECT_EQ(CountTextValue(U"   "), std::nullopt);
  EXPECT_EQ(CountTextValue(U" 5a"), std::nullopt);
  EXPECT_EQ(CountTextValue(U"-"), std::nullopt);
  EXPECT_EQ(CountTextValue(U"12345678901234567890"), std::nullopt);
}

// A list that fails on chosen steps of a row update.
struct FailingWindow : FakeWindow {
  // The defaults switch both failures off: appends are numbered from 0, so -1 matches none, and no
  // test here fills row 99.
  int failAppendAt = -1;
  std::pair<RowId, int> failTextAt{99, 99};
  int appends = 0;

  RowId AppendRow() override {
    // A failed attempt is counted too, so with 1 only the second append throws and the third goes
    // through.
    if (appends++ == failAppendAt) throw std::runtime_error("append failed");
    return FakeWindow::AppendRow();
  }
  void SetRowText(RowId row, int column, std::u32string_view text) override {
    // Thrown before the text is stored, so the cell stays empty.
    if (std::pair{row, column} == failTextAt) throw std::runtime_error("text failed");
    FakeWindow::SetRowText(row, column, text);
  }
};

// The append for b throws and b is skipped, so c becomes row 1, where setting column 1 fails. The
// panel says 2 because it counts the rows shown, not the 3 used slots.
TEST(RankingListTest, FailedRowStepsAreSkippedAndTheRebuildGoesOn) {
  CommenterTable table;
  Record(table, U"a", 1, U"2005/12");
  Record(table, U"b", 2, U"2005/12");
  Record(table, U"c", 3, U"2005/12");
  FailingWindow window;
  window.failAppendAt = 1;     // b's row is missing
  window.failTextAt = {1, 1};  // the second row shown (c) keeps an empty count

  RefreshRankingList(table, window);

  EXPECT_THAT(window.rows,
              ElementsAre(RankingRow{U"a", U"  1", U"2005/12"}, RankingRow{U"c", U"", U"2005/12"}));
  EXPECT_EQ(window.countPanel, U"2件みつかりました");
  EXPECT_TRUE(window.listInput);
}

TEST(RankingListTest, AColumnWhoseTextFailsStaysEmptyAndTheRowKeepsTheOthers) {
  CommenterTable table;
  Record(table, U"a", 1, U"2005/12");
  Record(table, U"b", 2, U"2005/11");
  Record(table, U"c", 3, U"2005/12");
  for (int column = 0; column < 3; ++column) {
    SCOPED_TRACE(column);
    FailingWindow window;
    window.failTextAt = {1, column};

    RefreshRankingList(table, window);

    RankingRow b = {U"b", U"  2", U"2005/11"};
    // The expected row is b's full row with just the failed column emptied.
    b[static_cast<std::size_t>(column)].clear();
    EXPECT_THAT(window.rows, ElementsAre(RankingRow{U"a", U"  1", U"2005/12"}, b,
                                         RankingRow{U"c", U"  3", U"2005/12"}));
    // A row that lacks one text still counts as found.
    EXPECT_EQ(window.countPanel, U"3件みつかりました");
  }
}

TEST(RankingListTest, HeaderClickFlipsTheDirectionOnEveryClick) {
  FakeWindow window;
  // As a fetch leaves it: count column, descending.
  window.sortOrder = 1;
  window.sortKey = 1;
  window.sorted = true;
  const struct {
    int position;
    std::int32_t order;
    std::int16_t key;
  } clicks[] = {
      {1, 0, 0},  // names ascending
      {2, 1, 1},  // counts descending
      {2, 0, 1},  // counts ascending
      {3, 1, 2},  // months descending
      {3, 0, 2},
  };
  // The clicks build on each other: positions 1 to 3 choose keys 0 to 2, and the order flips from
  // its last value even when the column changes. Starting from 1 it runs 0, 1, 0, 1, 0.
  for (const auto& click : clicks) {
    SortByHeaderClick(window, click.position);
    EXPECT_EQ(window.sortOrder, click.order) << "click on " << click.position;
    EXPECT_EQ(window.sortKey, click.key) << "click on " << click.position;
    EXPECT_TRUE(window.sorted);
  }

  // A direction other than 0 or 1 becomes ascending.
  window.sortOrder = 5;
  window.sorted = false;
  SortByHeaderClick(window, 1);
  EXPECT_EQ(window.sortOrder, 0);
  EXPECT_TRUE(window.sorted);
}

TEST(RankingListTest, DoubleClickCopiesTheSelectedRowAsShown) {
  FakeWindow window;
  window.rows = {{U"xyz", U" 12", U"2005/11"}, {U"abc", U"  5", U"2005/12"}};
  window.selectedRow = 1;
  window.clipboard = U"earlier";

  // The fake window serves both as the list and as the clipboard. The columns are joined by one
  // space and keep their padding, so "abc" and "  5" end up three spaces apart.
  CopySelectedRow(window, window);

  EXPECT_EQ(window.clipboard, U"abc   5 2005/12");
}

TEST(RankingListTest, DoubleClickWithoutSelectionLeavesTheClipboardEmpty) {
  FakeWindow window;
  window.clipboard = U"earlier";

  CopySelectedRow(window, window);

  // The earlier text is gone: copying without a selection empties the clipboard instead of leaving
  // it alone.
  EXPECT_EQ(window.clipboard, std::nullopt);
}

}  // namespace
}  // namespace zumie
