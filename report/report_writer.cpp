#include "report/report_writer.h"

#include <algorithm>

#include "report/append_text.h"
#include "report/control_characters.h"
#include "report/display_width.h"
#include "report/report_pieces.h"

namespace zumie {

std::vector<Column> ReportColumns(const RankingReport& report, bool withLastMonth) {
  using Kind = Column::Kind;
  std::vector<Column> columns = {{Kind::Rank}};
  if (report.compared) columns.insert(columns.end(), {{Kind::Change}, {Kind::EarlierRank}});
  columns.insert(columns.end(), {{Kind::Name}, {Kind::Count}});
  if (withLastMonth) columns.push_back({Kind::LastMonth});
  if (report.byMonth) {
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
        cells.push_back(WithoutControlCharacters(report.months[column.month]));
        break;
    }
  }
  return cells;
}

void RowCells(const RankingReport& report, const ReportRow& row, const std::vector<Column>& columns,
              std::vector<Text>& cells) {
  cells.resize(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) {
    Text& cell = cells[c];
    cell.clear();
    switch (columns[c].kind) {
      case Column::Kind::Rank:
        AppendDecimal(cell, row.rank);
        break;
      case Column::Kind::Change:
        cell += ChangeText(*report.EarlierOf(row));
        break;
      case Column::Kind::EarlierRank: {
        const int rank = report.EarlierOf(row)->rank;
        if (rank > 0) {
          AppendDecimal(cell, rank);
        } else {
          cell += U'-';
        }
        break;
      }
      case Column::Kind::Name:
        AppendWithoutControlCharacters(cell, report.NameOf(row));
        break;
      case Column::Kind::Count:
        AppendDecimal(cell, row.count);
        break;
      case Column::Kind::LastMonth:
        AppendWithoutControlCharacters(cell, report.LastMonthOf(row));
        break;
      case Column::Kind::Month:
        AppendDecimal(cell, report.AddedByMonth(row)[columns[c].month]);
        break;
    }
  }
}

// The columns a cell takes as written: a character the output lacks becomes one "?".
std::size_t WrittenWidth(std::u32string_view cell, const WriterSettings& settings) {
  if (!settings.holds) return DisplayWidth(cell, settings.ambiguousWidth);
  std::size_t width = 0;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    width += settings.holds(cell[i]) ? DisplayWidth(cell.substr(i, 1), settings.ambiguousWidth) : 1;
  }
  return width;
}

// The aligned table: the column widths from every line first, then the lines.
void WriteAligned(const RankingReport& report, const WriterSettings& settings, ReportPieces& out) {
  const std::vector<Column> columns = ReportColumns(report, true);
  const std::vector<Text> header = HeaderCells(report, columns);
  std::vector<std::size_t> widths(header.size(), 0);
  // No character takes more than two columns: a cell of at most half its column's width so far
  // cannot widen it, and is not measured.
  const auto widen = [&](const std::vector<Text>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (2 * cells[c].size() > widths[c]) {
        widths[c] = std::max(widths[c], WrittenWidth(cells[c], settings));
      }
    }
  };
  widen(header);
  std::vector<Text> cells;
  for (const ReportRow& row : report.rows) {
    RowCells(report, row, columns, cells);
    widen(cells);
  }

  // Names, months and changes read from the left, the numbers from the right.
  std::vector<bool> leftAligned;
  for (const Column& column : columns) {
    leftAligned.push_back(column.kind == Column::Kind::Name ||
                          column.kind == Column::Kind::LastMonth ||
                          column.kind == Column::Kind::Change);
  }
  std::vector<std::size_t> paddings(columns.size());
  const auto line = [&](const std::vector<Text>& cells) {
    // The line laid out in spaces, two between the cells, then each cell copied into its place.
    std::size_t length = 0;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      paddings[c] = widths[c] - WrittenWidth(cells[c], settings);
      length += (c > 0 ? 2 : 0) + paddings[c] + cells[c].size();
    }
    Text& piece = out.Piece();
    const std::size_t start = piece.size();
    piece.resize(start + length, U' ');
    char32_t* at = piece.data() + start;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) at += 2;
      if (!leftAligned[c]) at += paddings[c];
      at = std::copy(cells[c].begin(), cells[c].end(), at);
      if (leftAligned[c]) at += paddings[c];
    }
    const std::size_t end = piece.find_last_not_of(U' ');
    piece.erase(end == Text::npos || end < start ? start : end + 1);
    piece += U'\n';
    out.LineDone();
  };
  // The text table has no title: the note goes above it.
  if (const Text note = ComparisonNote(report); !note.empty()) {
    AppendText(out.Piece(), note, U"\n");
  }
  line(header);
  for (const ReportRow& row : report.rows) {
    RowCells(report, row, columns, cells);
    line(cells);
  }
}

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

char32_t HeldSign(const WriterSettings& settings, std::initializer_list<char32_t> signs) {
  for (const char32_t sign : signs) {
    if (!settings.holds || settings.holds(sign)) return sign;
  }
  return *(signs.end() - 1);
}

void WriteReport(const RankingReport& report, ReportFormat format, const WriterSettings& settings,
                 const ReportWriter& write) {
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
  out.Flush();
}

}  // namespace zumie
