#include "tally/commenter_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

#include "tests/support/tally_slots.h"

namespace zumie {
namespace {

// Gives a distinct name for each i, so in a table filled from 0 upwards name i sits in slot i.
Text NameNumber(int i) { return U"name" + DecimalText(i); }

void RecordNew(CommenterTable& table, const Text& name) { table.AddComments(name, 1, U"2005/12"); }

TEST(CommenterTableTest, StartsAsTwoHundredFiftySixFreeSlots) {
  CommenterTable table;
  EXPECT_EQ(table.HighestIndex(), 255);
  EXPECT_EQ(table.EntryCount(), 0);
  EXPECT_TRUE(table.Slot(255).Name.empty());
}

TEST(CommenterTableTest, NamesTakeSlotsInFirstSeenOrderAndKeepThem) {
  CommenterTable table;
  table.AddComments(U"A", 1, U"2005/11");
  table.AddComments(U"B", 1, U"2005/11");
  table.AddComments(U"A", 1, U"2005/12");

  EXPECT_EQ(table.EntryCount(), 2);
  EXPECT_EQ(table.Slot(0).Name, U"A");
  EXPECT_EQ(table.Slot(0).Count, 2);
  EXPECT_EQ(table.Slot(0).LastMonth, U"2005/12");
  EXPECT_EQ(table.Slot(1).Name, U"B");
  EXPECT_EQ(table.Slot(1).Count, 1);
  EXPECT_EQ(table.Slot(1).LastMonth, U"2005/11");
}

TEST(CommenterTableTest, GrowsByTwoHundredFiftyFiveAtTheSecondHighestSlot) {
  CommenterTable table;
  // Fills slots 0 to 253, one name short of the growth.
  for (int i = 0; i < 254; ++i) RecordNew(table, NameNumber(i));
  EXPECT_EQ(table.HighestIndex(), 255);

  RecordNew(table, NameNumber(254));  // the 255th distinct name, slot 254
  // The highest index goes from 255 to 510 although slot 255 is still free.
  EXPECT_EQ(table.HighestIndex(), 510);
  EXPECT_EQ(table.Slot(254).Name, NameNumber(254));

  for (int i = 255; i < 509; ++i) RecordNew(table, NameNumber(i));
  EXPECT_EQ(table.HighestIndex(), 510);
  RecordNew(table, NameNumber(509));  // the 510th distinct name, slot 509
  EXPECT_EQ(table.HighestIndex(), 765);

  EXPECT_EQ(table.EntryCount(), 510);
  EXPECT_TRUE(table.Slot(510).Name.empty());
  // Each name is still found in its own slot after the growth.
  EXPECT_EQ(testing::FirstSlotNotCountedAgain(table, U"2006/01"), 510);
}

TEST(CommenterTableTest, ResetAfterGrowthLeavesTwoHundredFiftySixFreeSlots) {
  CommenterTable table;
  // 300 names take the table past its first growth, so the reset has to bring the highest index
  // down from 510.
  for (int i = 0; i < 300; ++i) RecordNew(table, NameNumber(i));
  table.ResetCommenterTable();

  EXPECT_EQ(table.HighestIndex(), 255);
  EXPECT_EQ(table.EntryCount(), 0);
  // This name held slot 7 before the reset. Landing in slot 0 with a count of 1 shows that its old
  // slot and count are forgotten.
  RecordNew(table, NameNumber(7));
  EXPECT_EQ(table.EntryCount(), 1);
  EXPECT_EQ(table.Slot(0).Name, NameNumber(7));
  EXPECT_EQ(table.Slot(0).Count, 1);
  EXPECT_TRUE(table.Slot(1).Name.empty());
}

// A table whose index was released reads as before, and the next count finds every name's own
// slot again, whatever the size the index is built anew at.
TEST(CommenterTableTest, CountsAfterTheIndexIsReleasedFindEachNamesOwnSlot) {
  for (const int names : {1, 200, 5000}) {
    SCOPED_TRACE(names);
    CommenterTable table;
    for (int i = 0; i < names; ++i) RecordNew(table, NameNumber(i));
    table.ReleaseIndex();
    EXPECT_EQ(table.Slot(names - 1).Name, NameNumber(names - 1));
    EXPECT_EQ(testing::FirstSlotNotCountedAgain(table, U"2006/01"), names);
    table.ReleaseIndex();
    RecordNew(table, NameNumber(names));
    EXPECT_EQ(table.EntryCount(), names + 1);
    EXPECT_EQ(testing::FirstSlotNotCountedAgain(table, U"2006/02"), names + 1);
  }
}

// A refused count leaves the table as it was.
TEST(CommenterTableTest, RefusesCountsThatWouldBreakItsInvariants) {
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* what;
    std::function<void(CommenterTable&)> count;
    bool overflow;
  };
  const Case cases[] = {
      {"an empty name", [](CommenterTable& t) { t.AddComments(U"", 1, U"2006/01"); }, false},
      {"an empty scanned name", [](CommenterTable& t) { t.CountComment(u"", U"2006/01"); }, false},
      {"no comments", [](CommenterTable& t) { t.AddComments(U"B", 0, U"2006/01"); }, false},
      {"a count past the range", [](CommenterTable& t) { t.AddComments(U"A", 1, U"2006/01"); },
       true},
      {"a scanned comment past the range",
       [](CommenterTable& t) { t.CountComment(u"A", U"2006/01"); }, true},
  };
  for (const Case& c : cases) {
    CommenterTable table;
    // A already holds the largest count there is, so one more comment would overflow. The invalid
    // cases fail on their own arguments instead.
    table.AddComments(U"A", kMost, U"2005/12");
    if (c.overflow) {
      EXPECT_THROW(c.count(table), std::overflow_error) << c.what;
    } else {
      EXPECT_THROW(c.count(table), std::invalid_argument) << c.what;
    }
    EXPECT_EQ(table.EntryCount(), 1) << c.what;
    EXPECT_EQ(table.Slot(0).Count, kMost) << c.what;
    EXPECT_EQ(table.Slot(0).LastMonth, U"2005/12") << c.what;
  }
}

// CountComment takes a UTF-16 name and AddComments a UTF-32 one, yet both must reach the same
// slot.
TEST(CommenterTableTest, AScannedNameAndARecordedNameAreOneCommenter) {
  CommenterTable table;
  RecordNew(table, U"たろう");
  table.CountComment(u"たろう", U"2005/11");
  table.CountComment(u"はなこ", U"2005/12");

  EXPECT_EQ(table.EntryCount(), 2);
  EXPECT_EQ(table.Slot(0).Count, 2);
  // The last month is that of the latest call, not the latest date: 2005/11 replaces 2005/12.
  EXPECT_EQ(table.Slot(0).LastMonth, U"2005/11");
  EXPECT_EQ(table.Slot(1).Name, U"はなこ");
}

// Names and months are kept in blocks of characters; a name longer than a block gets one of its
// own. What a record showed stays readable while the table grows.
// 200,000 names fill far more than 64 blocks of characters.
TEST(CommenterTableTest, RecordsStayReadableAsTheTableGrows) {
  CommenterTable table;
  table.AddComments(U"A", 1, U"2005/11");
  const CommenterRecord first = table.Slot(0);
  const Text longName(40000, U'長');
  RecordNew(table, longName);
  for (int i = 0; i < 200000; ++i) RecordNew(table, NameNumber(i));

  EXPECT_EQ(first.Name, U"A");
  EXPECT_EQ(first.LastMonth, U"2005/11");
  EXPECT_EQ(table.Slot(1).Name, longName);
  for (int i = 0; i < 200000; ++i) {
    ASSERT_EQ(table.Slot(i + 2).Name, NameNumber(i)) << i;
    ASSERT_EQ(table.Slot(i + 2).LastMonth, U"2005/12") << i;
  }
}

}  // namespace
}  // namespace zumie
