#pragma once

#include "report/chart_layout.h"
#include "report/report_writer.h"

namespace zumie {

// Writes the chart as a standalone SVG document, to be encoded as UTF-8, in pieces of whole
// elements as they are made.
void WriteChartSvg(const ChartLayout& chart, const ReportWriter& write);

}  // namespace zumie
