#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/charset.h"
#include "report/chart_svg.h"
#include "report/ranking_report.h"
#include "report/report_writer.h"

namespace zumie::testing {

// Settings for the months, everything else as by default.
inline ReportSettings ForMonths(std::vector<Text> months) {
  ReportSettings settings;
  settings.months = std::move(months);
  return settings;
}

// Whether EUC-JP, as a diary holds its pages, keeps a character: it comes back the same from its
// bytes (〜 goes in, but comes back as ～).
inline bool HeldByEucJp(char32_t c) {
  const std::u32string one(1, c);
  return DecodeBytes(EncodeText(one, Charset::EucJpMs), Charset::EucJpMs) == one;
}

// The whole report in a format, its pieces joined.
inline Text WrittenReport(const RankingReport& report, ReportFormat format,
                          const WriterSettings& settings = {}) {
  Text all;
  WriteReport(report, format, settings, [&](const Text& piece) { all += piece; });
  return all;
}

// Four ranks against the month before: rise 1000 (↑3, was 4th), fall 500 (↓1), new 300 (NEW) and
// one 1 (↓2), so that the first three ranks are 1, 2 and 3 and the last bar is the smallest.
inline RankingReport MedalsAndMoves() {
  static CommenterTable earlier, table;
  earlier.ResetCommenterTable();
  table.ResetCommenterTable();
  table.AddComments(U"rise", 1000, U"2005/12");
  table.AddComments(U"fall", 500, U"2005/12");
  table.AddComments(U"new", 300, U"2005/12");
  table.AddComments(U"one", 1, U"2005/12");
  earlier.AddComments(U"fall", 10, U"2005/11");
  earlier.AddComments(U"one", 9, U"2005/11");
  earlier.AddComments(U"gone", 8, U"2005/11");
  earlier.AddComments(U"rise", 7, U"2005/11");
  return BuildRankingReport(table, {}, ForMonths({U"2005/12"}), &earlier);
}

// The chart's whole SVG document, its pieces joined.
inline std::string WrittenChartSvg(const ChartLayout& chart) {
  std::string all;
  WriteChartSvg(chart, [&](const Text& piece) { all += ToUtf8(piece); });
  return all;
}

}  // namespace zumie::testing
