/*
 * Writes the report's rows as CSV lines, with no header line. It sorts pointers and leaves the
 * rows in place, because AddedByMonth and EarlierOf find a row's side data from its address within
 * report.rows; a copied row would give a wrong index.
 */
#include <algorithm>

#include "export/csv_lines.h"
#include "report/append_text.h"
#include "report/report_pieces.h"

namespace zumie {

// The window's CSV lines, in first-seen order, each followed by the month counts and the change.
void WriteCsv(const RankingReport& report, ReportPieces& out) {
  std::vector<const ReportRow*> rows;
  for (const ReportRow& row : report.rows) rows.push_back(&row);
  std::sort(rows.begin(), rows.end(),
            [](const ReportRow* a, const ReportRow* b) { return a->slot < b->slot; });
  for (const ReportRow* row : rows) {
    Text& piece = out.Piece();
    AppendText(piece, CsvField(Text(row->name)), U",", DecimalText(row->count), U",",
               CsvField(Text(row->lastMonth)));
    for (std::int32_t count : report.AddedByMonth(*row))
      AppendText(piece, U",", DecimalText(count));
    if (const EarlierPlace* earlier = report.EarlierOf(*row)) {
      // An earlier rank of 0 means the name was not in the earlier table; its field stays empty.
      AppendText(piece, U",", ChangeText(*earlier), U",",
                 earlier->rank > 0 ? DecimalText(earlier->rank) : Text());
    }
    piece += U"\r\n";
    out.LineDone();
  }
}

}  // namespace zumie
