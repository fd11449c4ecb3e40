#include "report/chart_layout.h"

#include <algorithm>

#include "report/append_text.h"
#include "report/control_characters.h"
#include "report/display_width.h"

namespace zumie {
namespace {

constexpr double kMargin = 16;
constexpr double kTitleSize = 18;
constexpr double kTitleHeight = 36;
// The colour of the line under the title that says the comparison is not whole.
constexpr ChartColour kNoteInk = {179, 38, 30};
constexpr double kRowHeight = 26;
constexpr double kBarHeight = 16;
constexpr double kTextSize = 13;
constexpr double kRankWidth = 28;
constexpr double kChangeWidth = 44;
constexpr double kGap = 8;
// Room at the bar's end for the count.
constexpr double kCountWidth = 48;
// The name column takes at most this share of the width.
constexpr double kNameShare = 0.36;

constexpr ChartColour kBackground{255, 255, 255};
constexpr ChartColour kInk{34, 34, 34};
constexpr ChartColour kBar{74, 127, 212};
constexpr ChartColour kNote{102, 102, 102};
// The bars of the first three ranks: gold, silver and bronze.
constexpr ChartColour kMedals[] = {{224, 168, 0}, {154, 160, 166}, {184, 115, 51}};

// A text's width in the chart's units, from its terminal columns: a wide character takes about
// one em, a narrow one half of it; a Japanese font draws the ambiguous ones (①, ※) wide.
double TextWidth(std::u32string_view text, double size) {
  return static_cast<double>(DisplayWidth(text, AmbiguousWidth::Wide)) * size / 2;
}

// The name cut to fit a width, with "…" in place of what is cut.
Text Fitted(const Text& name, double width, double size) {
  if (TextWidth(name, size) <= width) return name;
  Text cut = name;
  while (!cut.empty() && TextWidth(cut + U"…", size) > width) cut.pop_back();
  return cut + U"…";
}

ChartColour ChangeColour(EarlierPlace::Change change) {
  switch (change) {
    case EarlierPlace::Change::Up:
      return {30, 142, 62};
    case EarlierPlace::Change::Down:
      return {217, 48, 37};
    case EarlierPlace::Change::Same:
      return {102, 102, 102};
    case EarlierPlace::Change::New:
      break;
  }
  return {227, 116, 0};
}

}  // namespace

ChartLayout LayOutChart(const RankingReport& report, int top) {
  ChartLayout chart;
  chart.width = kChartWidth;
  chart.background = kBackground;
  chart.fontFamilies = {U"Noto Sans CJK JP", U"Hiragino Kaku Gothic ProN",
                        U"Yu Gothic",        U"Meiryo",
                        U"MS UI Gothic",     U"IPAPGothic",
                        U"sans-serif"};
  chart.texts.push_back({kMargin, kMargin + kTitleSize, ReportTitle(report), kTitleSize,
                         ChartText::Anchor::Start, true, kInk});

  // The rows are in rank order: the first top of them are drawn, and the names tied with them
  // at the last rank beyond that are only counted, so that a chart of many ties stays small.
  std::vector<const ReportRow*> rows;
  std::size_t others = 0;
  for (const ReportRow& row : report.rows) {
    if (row.rank > top) break;
    if (rows.size() < static_cast<std::size_t>(top)) {
      rows.push_back(&row);
    } else {
      ++others;
    }
  }
  std::vector<Text> names;
  double nameWidth = 0;
  const double nameLimit = kChartWidth * kNameShare;
  for (const ReportRow* row : rows) {
    names.push_back(
        Fitted(WithoutControlCharacters(Text(report.NameOf(*row))), nameLimit, kTextSize));
    nameWidth = std::max(nameWidth, TextWidth(names.back(), kTextSize));
  }

  const double rankRight = kMargin + kRankWidth;
  const double changeLeft = rankRight + kGap;
  const double nameRight =
      (report.compared ? changeLeft + kChangeWidth : rankRight + kGap) + nameWidth;
  const double barLeft = nameRight + kGap;
  const double barRoom = kChartWidth - kMargin - kCountWidth - barLeft;
  const std::int32_t largest = LargestCount(report);

  double y = kMargin + kTitleHeight;
  if (const Text note = ComparisonNote(report); !note.empty()) {
    chart.texts.push_back({kMargin, y + kTextSize,
                           Fitted(note, kChartWidth - 2 * kMargin, kTextSize - 1), kTextSize - 1,
                           ChartText::Anchor::Start, false, kNoteInk});
    y += kRowHeight;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReportRow& row = *rows[i];
    const double baseline = y + (kRowHeight + kTextSize) / 2 - 2;
    const bool medal = row.rank <= 3;
    chart.texts.push_back({rankRight, baseline, DecimalText(row.rank), kTextSize,
                           ChartText::Anchor::End, medal, kInk});
    if (const EarlierPlace* earlier = report.EarlierOf(row)) {
      chart.texts.push_back({changeLeft, baseline, ChangeText(*earlier), kTextSize - 1,
                             ChartText::Anchor::Start, true, ChangeColour(earlier->change)});
    }
    chart.texts.push_back(
        {nameRight, baseline, names[i], kTextSize, ChartText::Anchor::End, medal, kInk});
    const double length =
        largest > 0 ? std::max(1.0, barRoom * row.count / static_cast<double>(largest)) : 0;
    chart.boxes.push_back({barLeft, y + (kRowHeight - kBarHeight) / 2, length, kBarHeight,
                           medal ? kMedals[row.rank - 1] : kBar});
    chart.texts.push_back({barLeft + length + 4, baseline, DecimalText(row.count), kTextSize,
                           ChartText::Anchor::Start, false, kInk});
    y += kRowHeight;
  }
  if (others > 0) {
    chart.texts.push_back(
        {kMargin, y + (kRowHeight + kTextSize) / 2 - 2,
         JoinedText(U"ほか ", DecimalText(static_cast<long long>(others)), U" 名"), kTextSize,
         ChartText::Anchor::Start, false, kNote});
    y += kRowHeight;
  }
  chart.height = y + kMargin;
  return chart;
}

}  // namespace zumie
