/*
 * Turns a ranking report into cells and lines, and holds the aligned and tab-separated formats
 * along with the choice among all formats. The list of columns comes first; the header and every
 * row are then made from that same list, so their cells line up by index. Cells are views or
 * numbers until they are appended to text, which is where control characters are replaced. Lines
 * gather in one shared piece that goes to the writer at a line's end once it is large enough, and
 * a last flush hands on what remains.
 */
#include "report/report_writer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "report/append_text.h"
#include "report/control_characters.h"
#include "report/display_width.h"
#include "report/report_pieces.h"

namespace zumie {

std::vector<Column> ReportColumns(const RankingReport& report, bool withLastMonth) {
  using Kind = Column::Kind;
  std::vector<Column> columns = {{Kind::Rank}};
  // These two columns exist only in a compared report, which is what lets CellOf dereference
  // EarlierOf without a check for null.
  if (report.compared) columns.insert(columns.end(), {{Kind::Change}, {Kind::EarlierRank}});
  columns.insert(columns.end(), {{Kind::Name}, {Kind::Count}});
  if (withLastMonth) columns.push_back({Kind::LastMonth});
  if (report.byMonth) {
    // The index kept here picks both the month's header and its count in AddedByMonth. A compared
    // report of two months gives rank, change, earlier rank, name, count, month 0, month 1.
    for (std::size_t m = 0; m < report.months.size(); ++m) columns.push_back({Kind::Month, m});
  }
  return columns;
}

std::vector<Text> HeaderCells(const RankingReport& report, const std::vector<Column>& columns) {
  std::vector<Text> cells;
  for (const Column& column : columns) {
    switch (column.kind) {
      case Column::Kind::Rank:
        cells.push_back(U"順位");
        break;
      case Column::Kind::Change:
        cells.push_back(U"変動");
        break;
      case Column::Kind::EarlierRank:
        cells.push_back(U"前回");
        break;
      case Column::Kind::Name:
        cells.push_back(U"名前");
        break;
      case Column::Kind::Count:
        cells.push_back(U"回数");
        break;
      case Column::Kind::LastMonth:
        cells.push_back(U"日付");
        break;
      case Column::Kind::Month:
        // The month is text from the report, unlike the fixed headers, so it is cleaned as the row
        // cells are.
        cells.push_back(WithoutControlCharacters(report.months[column.month]));
        break;
    }
  }
  return cells;
}

CellValue CellOf(const RankingReport& report, const ReportRow& row, const Column& column,
                 Text& change) {
  switch (column.kind) {
    case Column::Kind::Rank:
      return {true, row.rank, {}};
    case Column::Kind::Change:
      // The returned view points into the caller's string, so it holds only until the next Change
      // cell is made with the same string.
      change = ChangeText(*report.EarlierOf(row));
      return {false, 0, change};
    case Column::Kind::EarlierRank: {
      const int rank = report.EarlierOf(row)->rank;
      // Rank 0 marks a name the earlier period did not have, shown as "-". That makes it a text
      // cell in a column of numbers.
      if (rank > 0) return {true, rank, {}};
      return {false, 0, U"-"};
    }
    case Column::Kind::Name:
      return {false, 0, report.NameOf(row)};
    case Column::Kind::Count:
      return {true, row.count, {}};
    case Column::Kind::LastMonth:
      return {false, 0, report.LastMonthOf(row)};
    case Column::Kind::Month:
      return {true, report.AddedByMonth(row)[column.month], {}};
  }
  return {};
}

void AppendCell(Text& out, const CellValue& value) {
  if (value.isNumber) {
    AppendDecimal(out, value.number);
  } else {
    AppendWithoutControlCharacters(out, value.text);
  }
}

std::size_t CellSize(const CellValue& value) {
  if (!value.isNumber) return value.text.size();
  // Starts with one digit, plus the sign if negative, and adds one for each further digit: 120
  // leaves 12, then 1, giving 3; -120 gives 4.
  std::size_t digits = value.number < 0 ? 2 : 1;
  for (long long rest = value.number / 10; rest != 0; rest /= 10) ++digits;
  return digits;
}

void RowCells(const RankingReport& report, const ReportRow& row, const std::vector<Column>& columns,
              std::vector<Text>& cells) {
  cells.resize(columns.size());
  Text change;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    cells[c].clear();
    AppendCell(cells[c], CellOf(report, row, columns[c], change));
  }
}

// The columns a cell takes as written: a character the output lacks becomes one "?".
std::size_t WrittenWidth(std::u32string_view cell, const WriterSettings& settings) {
  if (!settings.holds) return DisplayWidth(cell, settings.ambiguousWidth);
  std::size_t width = 0;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    // Measured one character at a time, since each may be replaced on its own: "a" held and "①"
    // not held give 1 + 1 = 2.
    width += settings.holds(cell[i]) ? DisplayWidth(cell.substr(i, 1), settings.ambiguousWidth) : 1;
  }
  return width;
}

// The aligned table: the column widths from every line first, then the lines.
void WriteAligned(const RankingReport& report, const WriterSettings& settings, ReportPieces& out) {
  const std::vector<Column> columns = ReportColumns(report, true);
  const std::vector<Text> header = HeaderCells(report, columns);
  std::vector<std::size_t> widths(header.size(), 0);
  // The header sets the first widths, so a report with no rows still gets a table.
  for (std::size_t c = 0; c < header.size(); ++c) widths[c] = WrittenWidth(header[c], settings);
  // A number takes a column a digit, as does a text of printable ASCII, in every output; no other
  // character takes more than two, so that a text of at most half its column's width so far
  // cannot widen it. Only the rest are written and measured.
  const auto plainWidth = [](const CellValue& value) -> std::optional<std::size_t> {
    if (value.isNumber) return CellSize(value);
    // Control characters fail this test and are measured the slow way, because they are written as
    // another character.
    const bool printable = std::all_of(value.text.begin(), value.text.end(),
                                       [](char32_t c) { return c >= 0x20 && c < 0x7F; });
    if (printable) return value.text.size();
    return std::nullopt;
  };
  Text change;
  Text cell;
  for (const ReportRow& row : report.rows) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const CellValue value = CellOf(report, row, columns[c], change);
      // With a column 10 wide so far, a text of five characters is skipped and one of six is
      // measured.
      if (!value.isNumber && 2 * value.text.size() <= widths[c]) continue;
      std::optional<std::size_t> width = plainWidth(value);
      if (!width) {
        cell.clear();
        // The width is taken from the cell as AppendCell writes it, not from the raw text, to
        // match what the line step measures later.
        AppendCell(cell, value);
        width = WrittenWidth(cell, settings);
      }
      widths[c] = std::max(widths[c], *width);
    }
  }

  // Names, months and changes read from the left, the numbers from the right.
  std::vector<bool> leftAligned;
  for (const Column& column : columns) {
    // Chosen by column, not by cell, so a "-" among the earlier ranks stays on the right with the
    // numbers.
    leftAligned.push_back(column.kind == Column::Kind::Name ||
                          column.kind == Column::Kind::LastMonth ||
                          column.kind == Column::Kind::Change);
  }
  // Each cell padded to its column's width, two spaces between the cells, no spaces at the end,
  // written straight into the piece and measured there, then padded after it or before it.
  const auto line = [&](const auto& valueOf) {
    Text& piece = out.Piece();
    const std::size_t start = piece.size();
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) piece.append(2, U' ');
      const CellValue value = valueOf(c);
      const std::size_t cellStart = piece.size();
      AppendCell(piece, value);
      const std::optional<std::size_t> plain = plainWidth(value);
      // Both passes measure a cell alike, so it is never wider than its column here. A difference
      // between them could wrap this unsigned subtraction into a huge padding.
      const std::size_t padding =
          widths[c] -
          (plain ? *plain : WrittenWidth(std::u32string_view(piece).substr(cellStart), settings));
      if (leftAligned[c]) {
        piece.append(padding, U' ');
      } else {
        // The padding goes in front of the number already written: 12 in a column of 4 becomes two
        // spaces and "12".
        piece.insert(cellStart, padding, U' ');
      }
    }
    // The search can run back into earlier lines of the piece, so a hit before this line's start
    // counts as none and only this line is emptied.
    const std::size_t end = piece.find_last_not_of(U' ');
    piece.erase(end == Text::npos || end < start ? start : end + 1);
    piece += U'\n';
    out.LineDone();
  };
  // The text table has no title: the note goes above it.
  if (const Text note = ComparisonNote(report); !note.empty()) {
    AppendText(out.Piece(), note, U"\n");
  }
  line([&](std::size_t c) { return CellValue{false, 0, header[c]}; });
  for (const ReportRow& row : report.rows) {
    line([&](std::size_t c) { return CellOf(report, row, columns[c], change); });
  }
}

// Cells are joined by tabs with no quoting. That works because a tab or line break inside a name
// is replaced as a control character before it gets here.
void WriteTabbed(const RankingReport& report, ReportPieces& out) {
  const std::vector<Column> columns = ReportColumns(report, true);
  const auto line = [&](const std::vector<Text>& cells) {
    Text& piece = out.Piece();
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) piece += U'\t';
      piece += cells[c];
    }
    piece += U'\n';
    out.LineDone();
  };
  line(HeaderCells(report, columns));
  std::vector<Text> cells;
  for (const ReportRow& row : report.rows) {
    RowCells(report, row, columns, cells);
    line(cells);
  }
}

// Tries the signs in order of preference. The last is returned even if the test refuses it, so the
// list must not be empty: with "█" not held, {"█", "#"} gives "#".
char32_t HeldSign(const WriterSettings& settings, std::initializer_list<char32_t> signs) {
  for (const char32_t sign : signs) {
    if (!settings.holds || settings.holds(sign)) return sign;
  }
  return *(signs.end() - 1);
}

void WriteReport(const RankingReport& report, ReportFormat format, const WriterSettings& settings,
                 const ReportWriter& write) {
  // Keeps a reference to the writer, so it must not outlive this call.
  ReportPieces out(write);
  switch (format) {
    case ReportFormat::Csv:
      WriteCsv(report, out);
      break;
    case ReportFormat::Tsv:
      WriteTabbed(report, out);
      break;
    case ReportFormat::Json:
      WriteJson(report, out);
      break;
    case ReportFormat::Html:
      WriteHtml(report, settings, out);
      break;
    case ReportFormat::Markdown:
      WriteMarkdown(report, settings, out);
      break;
    case ReportFormat::Text:
      WriteAligned(report, settings, out);
      break;
  }
  // Hands on the last piece, which is usually below the size that LineDone waits for; without this
  // the end of the report would be lost.
  out.Flush();
}

}  // namespace zumie
