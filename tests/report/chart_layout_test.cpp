#include "report/chart_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <list>

#include "report/append_text.h"
#include "report/chart_svg.h"
#include "tests/support/report_texts.h"
#include "tests/support/tally_slots.h"

namespace zumie {
namespace {

using testing::ForMonths;
using ::testing::HasSubstr;
using testing::Record;

// The first text of the chart that reads text, or nothing.
const ChartText* TextOf(const ChartLayout& chart, const Text& text) {
  const auto found = std::find_if(chart.texts.begin(), chart.texts.end(),
                                  [&](const ChartText& t) { return t.text == text; });
  // The pointer leads into the chart's own texts, so it is good only while that chart lives
  // unchanged.
  return found == chart.texts.end() ? nullptr : &*found;
}

// A report of names with counts names, names - 1, ... 1. Its table outlives the report.
RankingReport Counts(int names) {
  // A list leaves its elements where they are when it grows, so reports from earlier calls still
  // view valid tables. A vector would move them.
  static std::list<CommenterTable> tables;
  CommenterTable& table = tables.emplace_back();
  for (int i = 0; i < names; ++i) {
    // The number in a name is its place in the ranking, counted from 0: with four names, 名前0 has 4
    // comments and 名前3 has 1.
    Record(table, U"名前" + DecimalText(i), names - i, U"2005/12");
  }
  return BuildRankingReport(table, {}, ForMonths({U"2005/12"}));
}

TEST(ChartLayoutTest, OneBarPerRankedNameAsLongAsItsCountWithTheCountAtItsEnd) {
  const ChartLayout chart = LayOutChart(Counts(4), 20);
  EXPECT_EQ(chart.width, kChartWidth);
  ASSERT_EQ(chart.boxes.size(), 4u);
  ASSERT_NE(TextOf(chart, U"2005/12 コメントランキング"), nullptr);
  for (std::size_t i = 0; i < 4; ++i) {
    const ChartBox& bar = chart.boxes[i];
    // Counts 4, 3, 2, 1: each bar a quarter shorter, one under the other, all inside the chart.
    EXPECT_NEAR(bar.width, chart.boxes[0].width * (4 - i) / 4, 0.01) << i;
    EXPECT_EQ(bar.x, chart.boxes[0].x);
    if (i > 0) {
      EXPECT_GT(bar.y, chart.boxes[i - 1].y + chart.boxes[i - 1].height);
    }
    EXPECT_LE(bar.y + bar.height, chart.height);
    const ChartText* name = TextOf(chart, U"名前" + DecimalText(static_cast<long long>(i)));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->anchor, ChartText::Anchor::End);
    // An End-anchored text ends at its x, so this puts the whole name to the left of the bar.
    EXPECT_LT(name->x, bar.x);
    // y is the text's baseline. With the baseline below the bar's top and the text's top above the
    // bar's bottom, name and bar overlap in height.
    EXPECT_GT(name->y, bar.y);
    EXPECT_LT(name->y - name->size, bar.y + bar.height);
  }
  // The last "1" is the last bar's count; the first is the first rank.
  const auto count = std::find_if(chart.texts.rbegin(), chart.texts.rend(),
                                  [](const ChartText& t) { return t.text == U"1"; });
  ASSERT_NE(count, chart.texts.rend());
  // The count follows its own bar instead of standing in a column at the right: the last bar is a
  // quarter as long as the first, so its count still lies within the first bar's length.
  EXPECT_GT(count->x, chart.boxes[3].x + chart.boxes[3].width);
  EXPECT_LT(count->x, chart.boxes[0].x + chart.boxes[0].width);
  // The longest bar leaves room for its count.
  EXPECT_LE(chart.boxes[0].x + chart.boxes[0].width + 40, chart.width);
}

TEST(ChartLayoutTest, ShowsTheFirstRanksOnlyAndCutsANameTooWide) {
  EXPECT_EQ(LayOutChart(Counts(30), kChartRanks).boxes.size(), 20u);
  EXPECT_EQ(LayOutChart(Counts(30), 5).boxes.size(), 5u);
  CommenterTable table;
  const Text longName(60, U'長');
  Record(table, longName, 1, U"2005/12");
  const ChartLayout chart = LayOutChart(BuildRankingReport(table, {}, ForMonths({U"2005/12"})), 20);
  const auto cut = std::find_if(chart.texts.begin(), chart.texts.end(),
                                [](const ChartText& t) { return t.text.ends_with(U"…"); });
  ASSERT_NE(cut, chart.texts.end());
  EXPECT_LT(cut->text.size(), longName.size());
  EXPECT_GT(chart.boxes[0].width, 100);
}

// A report of names with the counts given, in that order. Its table outlives the report.
RankingReport WithCounts(const std::vector<int>& counts) {
  static std::list<CommenterTable> tables;
  CommenterTable& table = tables.emplace_back();
  for (std::size_t i = 0; i < counts.size(); ++i) {
    Record(table, JoinedText(U"名前", DecimalText(static_cast<long long>(i))), counts[i],
           U"2005/12");
  }
  return BuildRankingReport(table, {}, ForMonths({U"2005/12"}));
}

// The first top rows are drawn; the names tied with them at the last rank beyond those are one
// line under the last bar, and a chart of any number of ties stays as small as one of top rows.
TEST(ChartLayoutTest, DrawsAtMostTopRowsAndCountsTheTiesBeyondThemOnOneLine) {
  struct Case {
    std::vector<int> counts;
    int top;
    std::size_t bars;
    const char32_t* others;
  };
  std::vector<int> tiedAtNineteen;
  for (int count = 40; count > 22; --count) tiedAtNineteen.push_back(count);
  tiedAtNineteen.insert(tiedAtNineteen.end(), {9, 9, 9, 9, 9, 1});
  const std::vector<Case> cases = {
      {std::vector<int>(25, 1), kChartRanks, 20, U"ほか 5 名"},
      {std::vector<int>(100000, 3), kChartRanks, 20, U"ほか 99980 名"},
      {tiedAtNineteen, kChartRanks, 20, U"ほか 3 名"},
      {{5, 4, 4, 4, 1}, 2, 2, U"ほか 2 名"},
      {{5, 4, 4, 1}, 3, 3, nullptr},
      {std::vector<int>(20, 1), kChartRanks, 20, nullptr},
  };
  const double twentyRowsHigh = LayOutChart(Counts(20), kChartRanks).height;
  for (const Case& c : cases) {
    const ChartLayout chart = LayOutChart(WithCounts(c.counts), c.top);
    EXPECT_EQ(chart.boxes.size(), c.bars) << c.counts.size();
    const auto note = std::find_if(chart.texts.begin(), chart.texts.end(),
                                   [](const ChartText& t) { return t.text.starts_with(U"ほか"); });
    if (!c.others) {
      EXPECT_EQ(note, chart.texts.end()) << c.counts.size();
      continue;
    }
    ASSERT_NE(note, chart.texts.end()) << c.counts.size();
    EXPECT_EQ(note->text, c.others);
    // Its own line under the last bar, inside the chart.
    const ChartBox& last = chart.boxes.back();
    EXPECT_GT(note->y - note->size, last.y + last.height);
    EXPECT_LT(note->y, chart.height);
    EXPECT_LE(chart.height, twentyRowsHigh + 30);
  }
}

TEST(ChartLayoutTest, MarksEachNamesChangeBesideIt) {
  CommenterTable earlier, table;
  // In November ﾐｹ was 1st and たろう 2nd. In December たろう is 1st, and ﾐｹ and こはる share rank 2, which
  // gives one up, one down and one new.
  Record(earlier, U"ﾐｹ", 2, U"2005/11");
  Record(earlier, U"たろう", 1, U"2005/11");
  Record(table, U"たろう", 2, U"2005/12");
  Record(table, U"ﾐｹ", 1, U"2005/12");
  Record(table, U"こはる", 1, U"2005/12");
  const ChartLayout chart =
      LayOutChart(BuildRankingReport(table, {}, ForMonths({U"2005/12"}), &earlier), 20);
  for (const char32_t* mark : {U"↑1", U"↓1", U"NEW"}) {
    const ChartText* text = TextOf(chart, mark);
    ASSERT_NE(text, nullptr) << ToUtf8(mark);
    EXPECT_LT(text->x, TextOf(chart, U"たろう")->x);
  }
}

// An earlier month that did not come is said under the title, above the first bar.
TEST(ChartLayoutTest, SaysUnderTheTitleThatTheComparisonLacksMonths) {
  CommenterTable earlier, table;
  Record(table, U"たろう", 2, U"2005/12");
  ReportSettings settings = ForMonths({U"2005/12"});
  const ChartLayout whole = LayOutChart(BuildRankingReport(table, {}, settings, &earlier), 20);
  settings.earlierMissing = {U"2005/11"};
  const ChartLayout lacking = LayOutChart(BuildRankingReport(table, {}, settings, &earlier), 20);
  const Text note =
      U"※ 前の期間の 2005/11 を取得できなかったため、変動と前回の順位は正しくありません";
  EXPECT_EQ(TextOf(whole, note), nullptr);
  const ChartText* shown = TextOf(lacking, note);
  ASSERT_NE(shown, nullptr);
  EXPECT_GT(shown->y, lacking.texts.front().y);
  EXPECT_LT(shown->y, TextOf(lacking, U"たろう")->y);
  EXPECT_GT(lacking.height, whole.height);
}

bool operator==(ChartColour a, ChartColour b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Gold, silver and bronze bars for the first three ranks, the plain bar after them, one pixel
// long at the least; a rise green and a fall red.
TEST(ChartLayoutTest, MarksTheFirstThreeRanksTheMovesAndTheSmallestBar) {
  const ChartLayout chart = LayOutChart(testing::MedalsAndMoves(), kChartRanks);
  ASSERT_EQ(chart.boxes.size(), 4u);
  const ChartColour gold{224, 168, 0}, silver{154, 160, 166}, bronze{184, 115, 51},
      plain{74, 127, 212};
  EXPECT_TRUE(chart.boxes[0].fill == gold);
  EXPECT_TRUE(chart.boxes[1].fill == silver);
  EXPECT_TRUE(chart.boxes[2].fill == bronze);
  EXPECT_TRUE(chart.boxes[3].fill == plain);
  EXPECT_EQ(chart.boxes[3].width, 1);
  EXPECT_GT(chart.boxes[2].width, 1);
  const ChartColour rise = TextOf(chart, U"↑3")->colour, fall = TextOf(chart, U"↓1")->colour;
  EXPECT_TRUE(TextOf(chart, U"↓2")->colour == fall);
  EXPECT_GT(rise.green, rise.red);
  EXPECT_GT(fall.red, fall.green);
}

TEST(ChartSvgTest, DrawsEveryBoxAndTextWithItsCharactersEscaped) {
  CommenterTable table;
  Record(table, U"<b>&たろう", 2, U"2005/12");
  Record(table, U"ﾐｹ", 1, U"2005/12");
  const std::string svg = testing::WrittenChartSvg(
      LayOutChart(BuildRankingReport(table, {}, ForMonths({U"2005/12"})), kChartRanks));
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_THAT(svg, HasSubstr(">&lt;b&gt;&amp;たろう</text>"));
  EXPECT_THAT(svg, HasSubstr("font-family=\"&#39;Noto Sans CJK JP&#39;,"));
  EXPECT_THAT(svg, HasSubstr(" text-anchor=\"end\">ﾐｹ</text>"));
  std::size_t rects = 0;
  for (std::size_t at = svg.find("<rect"); at != std::string::npos;
       at = svg.find("<rect", at + 1)) {
    ++rects;
  }
  EXPECT_EQ(rects, 3u);
}

}  // namespace
}  // namespace zumie
