/*
 * Writes the comments one record at a time in the chosen format, with LineDone after each record
 * and one Flush at the end. An empty list still gives a well-formed result: nothing in text, the
 * header line alone in csv, an empty array in json.
 */
#include "report/comment_list.h"

#include "export/csv_lines.h"
#include "report/append_text.h"
#include "report/control_characters.h"
#include "report/report_pieces.h"

namespace zumie {

void WriteCommentList(const std::vector<ListedComment>& comments, ReportFormat format,
                      const ReportWriter& write) {
  ReportPieces out(write);
  // This reference is used again after every LineDone, so it must keep naming the piece being
  // filled.
  Text& piece = out.Piece();
  if (format == ReportFormat::Csv) piece += U"month,date_time,first,name\r\n";
  if (format == ReportFormat::Json) piece += U"[";
  for (const ListedComment& comment : comments) {
    switch (format) {
      case ReportFormat::Csv:
        AppendText(piece, CsvField(comment.month), U",", CsvField(comment.dateTime), U",",
                   comment.first ? U"1," : U"0,", CsvField(comment.name), U"\r\n");
        break;
      case ReportFormat::Json:
        // The comma leads each object but the first, which is told by its address, so none trails
        // after the last.
        piece += &comment == &comments.front() ? U"\n  {\"month\": " : U",\n  {\"month\": ";
        AppendJsonString(piece, comment.month);
        piece += U", \"date_time\": ";
        AppendJsonString(piece, comment.dateTime);
        piece +=
            comment.first ? U", \"first\": true, \"name\": " : U", \"first\": false, \"name\": ";
        AppendJsonString(piece, comment.name);
        piece += U"}";
        break;
      default:
        AppendWithoutControlCharacters(piece, comment.month);
        piece += U"  ";
        AppendWithoutControlCharacters(piece, comment.dateTime);
        piece += comment.first ? U"  *  " : U"  -  ";
        AppendWithoutControlCharacters(piece, comment.name);
        piece += U"\n";
        break;
    }
    out.LineDone();
  }
  if (format == ReportFormat::Json) piece += comments.empty() ? U"]\n" : U"\n]\n";
  out.Flush();
}

}  // namespace zumie
