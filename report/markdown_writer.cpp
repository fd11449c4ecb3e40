#include "report/append_text.h"
#include "report/report_pieces.h"

namespace zumie {
namespace {

// The longest bar, for the largest count, in block characters.
constexpr int kBarBlocks = 20;

// A cell's text as GitHub-flavoured markdown shows it literally: a backslash before every
// character that could end the cell, make emphasis, a link, code or markup.
Text Escaped(std::u32string_view text) {
  Text out;
  for (char32_t c : text) {
    if (Text(U"\\|*_`[]<>&~").find(c) != Text::npos) out += U'\\';
    out += c;
  }
  return out;
}

// A name's cell: a space at either end is written as a reference, since renderers strip the
// spaces around a cell's text.
Text NameCell(std::u32string_view name) {
  Text cell = Escaped(name);
  if (cell.ends_with(U' ')) cell.replace(cell.size() - 1, 1, U"&#32;");
  if (cell.starts_with(U' ')) cell.replace(0, 1, U"&#32;");
  return cell;
}

Text Bar(std::int32_t count, std::int32_t largest, char32_t block) {
  if (count <= 0 || largest <= 0) return {};
  const long long blocks = static_cast<long long>(count) * kBarBlocks / largest;
  return Text(blocks < 1 ? 1 : static_cast<std::size_t>(blocks), block);
}

}  // namespace

void WriteMarkdown(const RankingReport& report, const WriterSettings& settings, ReportPieces& out) {
  const std::vector<Column> columns = ReportColumns(report, false);
  const std::int32_t largest = LargestCount(report);
  // Code page 932 and EUC-JP hold neither the full block nor the wave dash.
  const char32_t block = HeldSign(settings, {U'█', U'■', U'#'});
  const char32_t rangeSign = HeldSign(settings, {U'〜', U'～', U'~'});
  Text& piece = out.Piece();
  AppendText(piece, U"**", Escaped(ReportTitle(report, rangeSign)), U"**\n\n");
  if (const Text note = ComparisonNote(report); !note.empty()) {
    AppendText(piece, Escaped(note), U"\n\n");
  }
  piece += U"|";
  for (const Text& cell : HeaderCells(report, columns))
    AppendText(piece, U" ", Escaped(cell), U" |");
  piece += U" グラフ |\n|";
  for (const Column& column : columns) {
    const bool left = column.kind == Column::Kind::Name || column.kind == Column::Kind::Change;
    piece += left ? U" :--- |" : U" ---: |";
  }
  piece += U" :--- |\n";
  out.LineDone();
  std::vector<Text> cells;
  for (const ReportRow& row : report.rows) {
    RowCells(report, row, columns, cells);
    Text& line = out.Piece();
    line += U"|";
    for (std::size_t c = 0; c < cells.size(); ++c) {
      // The first three ranks stand out in bold.
      const bool mark = columns[c].kind == Column::Kind::Rank && row.rank <= 3;
      if (mark) {
        AppendText(line, U" **", cells[c], U"** |");
      } else if (columns[c].kind == Column::Kind::Name) {
        AppendText(line, U" ", NameCell(cells[c]), U" |");
      } else {
        AppendText(line, U" ", Escaped(cells[c]), U" |");
      }
    }
    AppendText(line, U" ", Bar(row.count, largest, block), U" |\n");
    out.LineDone();
  }
}

}  // namespace zumie
