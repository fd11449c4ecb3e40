#pragma once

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

}  // namespace zumie::testing
