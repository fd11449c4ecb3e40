#include <queue>
#include <vector>

#include "export/csv_lines.h"
#include "report/append_text.h"
#include "report/report_pieces.h"

namespace zumie {
namespace {

// Calls `visit` with each row in first-seen (slot) order. The rows run most comments first, ties
// by slot, so each run of one count is in slot order already: merging the runs gives slot order
// with room for one cursor a count, not a second copy of the rows.
template <typename Visit>
void InSlotOrder(const std::vector<ReportRow>& rows, Visit visit) {
  // A run's next row and its end, as indices into rows.
  struct Cursor {
    std::size_t next;
    std::size_t end;
  };
  const auto later = [&rows](const Cursor& a, const Cursor& b) {
    return rows[a.next].slot > rows[b.next].slot;
  };
  std::priority_queue<Cursor, std::vector<Cursor>, decltype(later)> runs(later);
  for (std::size_t start = 0; start < rows.size();) {
    std::size_t end = start + 1;
    while (end < rows.size() && rows[end].count == rows[start].count) ++end;
    runs.push({start, end});
    start = end;
  }
  while (!runs.empty()) {
    Cursor run = runs.top();
    runs.pop();
    visit(rows[run.next]);
    if (++run.next < run.end) runs.push(run);
  }
}

}  // namespace

// The window's CSV lines, in first-seen order, each followed by the month counts and the change.
void WriteCsv(const RankingReport& report, ReportPieces& out) {
  InSlotOrder(report.rows, [&](const ReportRow& row) {
    Text& piece = out.Piece();
    AppendText(piece, CsvField(Text(report.NameOf(row))), U",", DecimalText(row.count), U",",
               CsvField(Text(report.LastMonthOf(row))));
    for (std::int32_t count : report.AddedByMonth(row)) AppendText(piece, U",", DecimalText(count));
    if (const EarlierPlace* earlier = report.EarlierOf(row)) {
      AppendText(piece, U",", ChangeText(*earlier), U",",
                 earlier->rank > 0 ? DecimalText(earlier->rank) : Text());
    }
    piece += U"\r\n";
    out.LineDone();
  });
}

}  // namespace zumie
