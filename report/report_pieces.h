#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "common/text.h"
#include "report/ranking_report.h"
#include "report/report_writer.h"

namespace zumie {

// Gathers whole lines into pieces of about 64 Ki characters and hands each to the writer.
class ReportPieces {
 public:
  explicit ReportPieces(const ReportWriter& write) : write_(write) {}

  Text& Piece() { return piece_; }
  // Hands the piece on once it is large enough; call it where a line may end a piece.
  void LineDone() {
    if (piece_.size() >= kPieceCharacters) Flush();
  }
  void Flush() {
    if (!piece_.empty()) write_(piece_);
    piece_.clear();
  }

 private:
  static constexpr std::size_t kPieceCharacters = std::size_t{1} << 16;
  const ReportWriter& write_;
  Text piece_;
};

// A column of the tables; month is the index of the month of a Month column.
struct Column {
  enum class Kind { Rank, Change, EarlierRank, Name, Count, LastMonth, Month };
  Kind kind;
  std::size_t month = 0;
};

// The columns a report shows, in order: rank, the change and the earlier rank when compared, name,
// count, the last month when asked, then one per month with byMonth.
std::vector<Column> ReportColumns(const RankingReport& report, bool withLastMonth);
// The header of each column.
std::vector<Text> HeaderCells(const RankingReport& report, const std::vector<Column>& columns);
// What a row shows in a column: a number, in decimal, or a text, its control characters shown as
// U+FFFD. A text is a view into the report, or into `change` for the change of a compared row.
struct CellValue {
  bool isNumber = false;
  long long number = 0;
  std::u32string_view text;
};
CellValue CellOf(const RankingReport& report, const ReportRow& row, const Column& column,
                 Text& change);
// Appends the cell as it is shown.
void AppendCell(Text& out, const CellValue& value);
// How many characters the cell shows.
std::size_t CellSize(const CellValue& value);
// A row's cells, one for each column, as CellOf and AppendCell make them: written into
// `cells`, whose texts keep their room from row to row, so that a crowded month's rows make no
// texts of their own.
void RowCells(const RankingReport& report, const ReportRow& row, const std::vector<Column>& columns,
              std::vector<Text>& cells);

// A JSON string of the value, control characters escaped.
void AppendJsonString(Text& out, std::u32string_view value);

// The format writers, each over the whole report.
void WriteAligned(const RankingReport& report, const WriterSettings& settings, ReportPieces& out);
void WriteTabbed(const RankingReport& report, ReportPieces& out);
void WriteJson(const RankingReport& report, ReportPieces& out);
void WriteCsv(const RankingReport& report, ReportPieces& out);
void WriteHtml(const RankingReport& report, const WriterSettings& settings, ReportPieces& out);
void WriteMarkdown(const RankingReport& report, const WriterSettings& settings, ReportPieces& out);

// The first of the signs that the output holds; the last one is ASCII, which every output holds.
char32_t HeldSign(const WriterSettings& settings, std::initializer_list<char32_t> signs);

}  // namespace zumie
