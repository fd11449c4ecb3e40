#pragma once

#include "report/append_text.h"
#include "report/chart_layout.h"
#include "tests/support/report_texts.h"
#include "tests/support/tally_slots.h"

namespace zumie::testing {

// The chart of three names, kanji, kana and half-width katakana, for the painters' tests.
inline ChartLayout SampleChart() {
  CommenterTable table;
  Record(table, U"たろう", 6, U"2004/12");
  Record(table, U"山田花子", 3, U"2004/12");
  Record(table, U"ﾐｹ", 2, U"2004/12");
  return LayOutChart(BuildRankingReport(table, {}, ForMonths({U"2004/12"})), 20);
}

// The chart of 25 names tied at the first rank: 20 bars and the line "ほか 5 名" under them.
inline ChartLayout TiedChart() {
  static CommenterTable table;
  table.ResetCommenterTable();
  for (int i = 0; i < 25; ++i) Record(table, JoinedText(U"名前", DecimalText(i)), 1, U"2004/12");
  return LayOutChart(BuildRankingReport(table, {}, ForMonths({U"2004/12"})), kChartRanks);
}

// The chart's line of the names beyond its rows.
inline const ChartText& OthersLine(const ChartLayout& chart) { return chart.texts.back(); }

}  // namespace zumie::testing
