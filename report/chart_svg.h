#pragma once

#include "common/text.h"
#include "report/chart_layout.h"

namespace zumie {

// The chart as a standalone SVG document, to be written as UTF-8.
Text ChartSvg(const ChartLayout& chart);

}  // namespace zumie
