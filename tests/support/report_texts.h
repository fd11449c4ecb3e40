#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/charset.h"
#include "report/chart_svg.h"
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

// The chart's whole SVG document, its pieces joined.
inline std::string WrittenChartSvg(const ChartLayout& chart) {
  std::string all;
  WriteChartSvg(chart, [&](const Text& piece) { all += ToUtf8(piece); });
  return all;
}

}  // namespace zumie::testing
