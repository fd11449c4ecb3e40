/*
 * Checks how a commenter table becomes CSV text, one row through FormatCsvLine and a run of rows
 * through CsvLines. Each test fills its own table with Record, and rows come out in the order they
 * were recorded.
 */
#include "export/csv_lines.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/tally_slots.h"

namespace zumie {
namespace {

using testing::Record;

struct LineCase {
  Text name;
  Text expected;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its text.
void PrintTo(const LineCase& c, std::ostream* os) { *os << ToUtf8(c.name); }

class FormatCsvLineTest : public ::testing::TestWithParam<LineCase> {};

// A comma, double quote, CR or LF puts the name in quotes and doubles inner ones: say "hi" becomes
// "say ""hi""". Outer spaces and angle brackets leave it bare.
TEST_P(FormatCsvLineTest, QuotesOnlyFieldsThatNeedIt) {
  CommenterTable table;
  Record(table, GetParam().name, 5, U"2005/12");
  EXPECT_EQ(FormatCsvLine(table, 0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, FormatCsvLineTest,
                         ::testing::Values(LineCase{U"abc", U"abc,5,2005/12"},
                                           LineCase{U"たろう", U"たろう,5,2005/12"},
                                           LineCase{U"a,b", U"\"a,b\",5,2005/12"},
                                           LineCase{U"say \"hi\"", U"\"say \"\"hi\"\"\",5,2005/12"},
                                           LineCase{U"cr\rhere", U"\"cr\rhere\",5,2005/12"},
                                           LineCase{U"lf\nhere", U"\"lf\nhere\",5,2005/12"},
                                           LineCase{U"  spaced  ", U"  spaced  ,5,2005/12"},
                                           LineCase{U"<b>x</b>", U"<b>x</b>,5,2005/12"}));

TEST(CsvLinesTest, GivesTheFirstRowsInSlotOrderWithUnpaddedCounts) {
  CommenterTable table;
  Record(table, U"b", 1, U"2005/12");
  Record(table, U"a", 1234, U"2005/12");
  Record(table, U"c", 12, U"2005/11");

  EXPECT_EQ(CsvLines(table, 3),
            (std::vector<Text>{U"b,1,2005/12", U"a,1234,2005/12", U"c,12,2005/11"}));
  // The limit cuts by slot, not by count: 2 keeps b with its 1 and drops c with its 12.
  EXPECT_EQ(CsvLines(table, 2), (std::vector<Text>{U"b,1,2005/12", U"a,1234,2005/12"}));
  EXPECT_EQ(CsvLines(table, 0), std::vector<Text>{});
}

TEST(CsvLinesTest, NeverReadsPastTheUsedSlots) {
  CommenterTable table;
  Record(table, U"a", 1, U"2005/12");
  EXPECT_EQ(CsvLines(table, 300), std::vector<Text>{U"a,1,2005/12"});
}

}  // namespace
}  // namespace zumie
