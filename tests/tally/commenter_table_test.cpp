#include "tally/commenter_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zumie {
namespace {

Text NameNumber(int i) { return U"name" + DecimalText(i); }

void RecordNew(CommenterTable& table, const Text& name) {
  table.RecordComment(name, table.FindSlot(name), U"2005/12");
}

TEST(CommenterTableTest, StartsAsTwoHundredFiftySixFreeSlots) {
  CommenterTable table;
  EXPECT_EQ(table.HighestIndex(), 255);
  EXPECT_EQ(table.EntryCount(), 0);
  EXPECT_EQ(table.FindSlot(U"anyone"), 0);
  EXPECT_TRUE(table.Slot(255).Name.empty());
}

TEST(CommenterTableTest, NamesTakeSlotsInFirstSeenOrderAndKeepThem) {
  CommenterTable table;
  table.RecordComment(U"A", table.FindSlot(U"A"), U"2005/11");
  table.RecordComment(U"B", table.FindSlot(U"B"), U"2005/11");
  table.RecordComment(U"A", table.FindSlot(U"A"), U"2005/12");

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
  for (int i = 0; i < 254; ++i) RecordNew(table, NameNumber(i));
  EXPECT_EQ(table.HighestIndex(), 255);

  RecordNew(table, NameNumber(254));  // the 255th distinct name, slot 254
  EXPECT_EQ(table.HighestIndex(), 510);
  EXPECT_EQ(table.Slot(254).Name, NameNumber(254));

  for (int i = 255; i < 509; ++i) RecordNew(table, NameNumber(i));
  EXPECT_EQ(table.HighestIndex(), 510);
  RecordNew(table, NameNumber(509));  // the 510th distinct name, slot 509
  EXPECT_EQ(table.HighestIndex(), 765);

  EXPECT_EQ(table.EntryCount(), 510);
  for (int i = 0; i < 510; ++i) ASSERT_EQ(table.FindSlot(NameNumber(i)), i);
  EXPECT_TRUE(table.Slot(510).Name.empty());
}

TEST(CommenterTableTest, ResetAfterGrowthLeavesTwoHundredFiftySixFreeSlots) {
  CommenterTable table;
  for (int i = 0; i < 300; ++i) RecordNew(table, NameNumber(i));
  table.ResetCommenterTable();

  EXPECT_EQ(table.HighestIndex(), 255);
  EXPECT_EQ(table.EntryCount(), 0);
  EXPECT_EQ(table.FindSlot(NameNumber(7)), 0);
  RecordNew(table, U"next");
  EXPECT_EQ(table.Slot(0).Name, U"next");
  EXPECT_EQ(table.Slot(0).Count, 1);
  EXPECT_TRUE(table.Slot(1).Name.empty());
}

TEST(CommenterTableTest, RefusesWritesThatWouldBreakItsInvariants) {
  CommenterTable table;
  RecordNew(table, U"A");
  EXPECT_THROW(table.RecordComment(U"", 1, U"2005/12"), std::invalid_argument);
  EXPECT_THROW(table.RecordComment(U"A", 1, U"2005/12"), std::invalid_argument);
  EXPECT_THROW(table.RecordComment(U"B", 5, U"2005/12"), std::invalid_argument);
  EXPECT_EQ(table.EntryCount(), 1);
  EXPECT_EQ(table.Slot(0).Count, 1);
}

TEST(CommenterTableTest, AScannedNameAndARecordedNameAreOneCommenter) {
  CommenterTable table;
  RecordNew(table, U"たろう");
  table.CountComment(u"たろう", U"2005/11");
  table.CountComment(u"はなこ", U"2005/12");

  EXPECT_EQ(table.EntryCount(), 2);
  EXPECT_EQ(table.Slot(0).Count, 2);
  EXPECT_EQ(table.Slot(0).LastMonth, U"2005/11");
  EXPECT_EQ(table.FindSlot(U"はなこ"), 1);
  EXPECT_THROW(table.CountComment(u"", U"2005/12"), std::invalid_argument);
}

// Names and months are kept in blocks of characters; a name longer than a block gets one of its
// own. What a record showed stays readable while the table grows.
TEST(CommenterTableTest, RecordsStayReadableAsTheTableGrows) {
  CommenterTable table;
  table.RecordComment(U"A", 0, U"2005/11");
  const CommenterRecord first = table.Slot(0);
  const Text longName(40000, U'長');
  RecordNew(table, longName);
  for (int i = 0; i < 20000; ++i) RecordNew(table, NameNumber(i));

  EXPECT_EQ(first.Name, U"A");
  EXPECT_EQ(first.LastMonth, U"2005/11");
  EXPECT_EQ(table.Slot(1).Name, longName);
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(table.Slot(i + 2).Name, NameNumber(i)) << i;
    ASSERT_EQ(table.Slot(i + 2).LastMonth, U"2005/12") << i;
  }
}

}  // namespace
}  // namespace zumie
