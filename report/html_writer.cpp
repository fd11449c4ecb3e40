/*
 * Writes the report as an HTML table whose rows each end in a bar drawn as a coloured span. Styles
 * are inline, so without the standalone wrapper the result is one div that needs no style sheet.
 * The list of columns fixes the cell order, and row cells are matched to it by index. Text from
 * the report passes through the html helper to be escaped, and flushing is left to the caller.
 */
#include "report/append_text.h"
#include "report/markup_text.h"
#include "report/report_pieces.h"

namespace zumie {
namespace {

// A Japanese font stack: macOS, Windows, then Linux.
constexpr char32_t kFontStack[] =
    U"'Hiragino Kaku Gothic ProN','Hiragino Sans','Yu Gothic',Meiryo,'Noto Sans CJK JP',"
    U"'IPAPGothic',sans-serif";
// The longest bar, for the largest count.
constexpr int kBarPixels = 200;
// Has no semicolon at its end, so whatever is added must start with one.
constexpr char32_t kCellStyle[] = U"padding:2px 8px;border-bottom:1px solid #ddd";
// The marks of the first three ranks: gold, silver and bronze.
constexpr const char32_t* kMedalColours[] = {U"#f2c94c", U"#c9ccd1", U"#d9a066"};

const char32_t* ChangeColour(const EarlierPlace& place) {
  switch (place.change) {
    case EarlierPlace::Change::Up:
      return U"#1e8e3e";
    case EarlierPlace::Change::Down:
      return U"#d93025";
    case EarlierPlace::Change::Same:
      return U"#666";
    case EarlierPlace::Change::New:
      break;
  }
  return U"#e37400";
}

// Columns of numbers, whose digits line up when set to the right; name and change cells keep the
// default side.
bool RightAligned(Column::Kind kind) {
  return kind == Column::Kind::Rank || kind == Column::Kind::EarlierRank ||
         kind == Column::Kind::Count || kind == Column::Kind::Month;
}

// Rounds down: 50 of 80 gives 125 pixels. A count above zero gets at least 1, so 3 of 1000 still
// shows. The product is taken in 64 bits because count times 200 leaves the 32-bit range above
// about 10.7 million.
int BarPixels(std::int32_t count, std::int32_t largest) {
  if (count <= 0 || largest <= 0) return 0;
  const long long pixels = static_cast<long long>(count) * kBarPixels / largest;
  return pixels < 1 ? 1 : static_cast<int>(pixels);
}

}  // namespace

void WriteHtml(const RankingReport& report, const WriterSettings& settings, ReportPieces& out) {
  const auto html = [&](std::u32string_view text) { return MarkupText(text, settings.holds); };
  const Text title = html(ReportTitle(report));
  const std::vector<Column> columns = ReportColumns(report, false);
  const std::int32_t largest = LargestCount(report);

  Text& piece = out.Piece();
  if (settings.standalone) {
    AppendText(piece,
               U"<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>",
               title, U"</title>\n</head>\n<body>\n");
  }
  AppendText(piece, U"<div style=\"font-family:", kFontStack, U";font-size:14px;color:#222\">\n",
             U"<p style=\"margin:0 0 6px;font-size:16px;font-weight:bold\">", title, U"</p>\n");
  if (const Text note = ComparisonNote(report); !note.empty()) {
    AppendText(piece, U"<p style=\"margin:0 0 6px;color:#b3261e\">", html(note), U"</p>\n");
  }
  AppendText(piece, U"<table style=\"border-collapse:collapse\">\n<thead><tr>");
  for (const Text& cell : HeaderCells(report, columns)) {
    AppendText(piece, U"<th style=\"", kCellStyle, U";text-align:center\">", html(cell), U"</th>");
  }
  // The bars have no Column of their own, so this empty header cell matches the one added to each
  // row.
  AppendText(piece, U"<th style=\"", kCellStyle, U"\"></th></tr></thead>\n<tbody>\n");
  out.LineDone();

  std::vector<Text> cells;
  for (const ReportRow& row : report.rows) {
    RowCells(report, row, columns, cells);
    // Ranks start at 1 and ties share one, so rank - 1 is a valid index below. Two rows at rank 1
    // are both gold, and the next, at rank 3, is bronze.
    const bool medal = row.rank <= 3;
    Text& line = out.Piece();
    line += medal ? U"<tr style=\"font-weight:bold\">" : U"<tr>";
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const Column::Kind kind = columns[c].kind;
      Text style = kCellStyle;
      if (RightAligned(kind)) style += U";text-align:right";
      if (kind == Column::Kind::Rank && medal) {
        AppendText(style, U";background:", kMedalColours[row.rank - 1]);
      }
      // EarlierOf gives null when nothing was compared, so a Change column may exist only in a
      // compared report.
      if (kind == Column::Kind::Change)
        AppendText(style, U";color:", ChangeColour(*report.EarlierOf(row)));
      AppendText(line, U"<td style=\"", style, U"\">", html(cells[c]), U"</td>");
    }
    AppendText(line, U"<td style=\"", kCellStyle,
               U"\"><span style=\"display:inline-block;height:12px;background:#4a7fd4;width:",
               DecimalText(BarPixels(row.count, largest)), U"px\"></span></td></tr>\n");
    out.LineDone();
  }
  Text& end = out.Piece();
  end += U"</tbody>\n</table>\n</div>\n";
  if (settings.standalone) end += U"</body>\n</html>\n";
}

}  // namespace zumie
