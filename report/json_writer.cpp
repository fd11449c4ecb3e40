/*
 * Writes the report as a JSON array with one object a row, in ranking order. The by_month key
 * appears only when the report counts by month, and change and earlier_rank only when it was
 * compared, so a reader must expect them to be absent.
 */
#include <cstdio>
#include <span>

#include "report/append_text.h"
#include "report/control_characters.h"
#include "report/report_pieces.h"

namespace zumie {
namespace {

void AppendJsonString(Text& out, std::u32string_view value) {
  out += U'"';
  for (char32_t c : value) {
    if (c == U'"' || c == U'\\') {
      out += U'\\';
      out += c;
    } else if (IsControlCharacter(c)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += FromUtf8(escape);
    } else {
      out += c;
    }
  }
  out += U'"';
}

}  // namespace

void WriteJson(const RankingReport& report, ReportPieces& out) {
  Text& piece = out.Piece();
  piece += U"[";
  for (std::size_t i = 0; i < report.rows.size(); ++i) {
    const ReportRow& row = report.rows[i];
    piece += (i > 0 ? U",\n  {" : U"\n  {");
    AppendText(piece, U"\"rank\": ", DecimalText(row.rank), U", \"name\": ");
    AppendJsonString(piece, report.NameOf(row));
    AppendText(piece, U", \"count\": ", DecimalText(row.count), U", \"last_month\": ");
    AppendJsonString(piece, report.LastMonthOf(row));
    if (report.byMonth) {
      const std::span<const std::int32_t> added = report.AddedByMonth(row);
      piece += U", \"by_month\": {";
      for (std::size_t m = 0; m < report.months.size(); ++m) {
        if (m > 0) piece += U", ";
        AppendJsonString(piece, report.months[m]);
        AppendText(piece, U": ", DecimalText(added[m]));
      }
      piece += U"}";
    }
    if (const EarlierPlace* earlier = report.EarlierOf(row)) {
      piece += U", \"change\": ";
      AppendJsonString(piece, ChangeText(*earlier));
      // A stored rank of 0 means the earlier table lacked the name, and is written as null.
      AppendText(piece, U", \"earlier_rank\": ",
                 earlier->rank > 0 ? DecimalText(earlier->rank) : Text(U"null"));
    }
    piece += U"}";
    out.LineDone();
  }
  piece += report.rows.empty() ? U"]\n" : U"\n]\n";
}

}  // namespace zumie
