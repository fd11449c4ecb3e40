#pragma once

#include <cstdint>
#include <vector>

#include "common/text.h"
#include "report/ranking_report.h"

namespace zumie {

struct ChartColour {
  std::uint8_t red = 0, green = 0, blue = 0;
};

// A filled rectangle, in the chart's units (pixels at 1×).
struct ChartBox {
  double x = 0, y = 0, width = 0, height = 0;
  ChartColour fill;
};

// A line of text: x is where it starts, or where it ends with Anchor::End; y is its baseline.
struct ChartText {
  enum class Anchor { Start, End };
  double x = 0, y = 0;
  Text text;
  double size = 13;
  Anchor anchor = Anchor::Start;
  bool bold = false;
  ChartColour colour;
};

// A chart as boxes and texts with their places, drawn the same by every painter.
struct ChartLayout {
  double width = 0, height = 0;
  ChartColour background;
  // The fonts to try, in order: Japanese ones first.
  std::vector<Text> fontFamilies;
  std::vector<ChartBox> boxes;
  std::vector<ChartText> texts;
};

// The chart's width at 1×: the width a diary shows.
constexpr double kChartWidth = 600;

// The ranks a chart shows when none are asked for.
constexpr int kChartRanks = 20;

// A horizontal bar chart of the report's first top ranks: the title, then for each row its rank,
// its change when compared, its name, a bar as long as its count against the largest, and the
// count at the bar's end. At most top rows are drawn; the names tied at the last rank beyond them
// are one line, "ほか N 名". A name too wide for its column is cut and ends in "…".
ChartLayout LayOutChart(const RankingReport& report, int top);

}  // namespace zumie
