/*
 * Turns the tally table into a finished report in one of four formats. WriteReport picks the
 * format; CSV walks the table itself, while the others first rank the slots that are not excluded.
 * The format functions append their lines to one buffer in Pieces, which hands it to the caller's
 * writer each time it has grown large enough, and a closing Flush sends the rest. Ranked rows hold
 * slot numbers rather than names, so the table is read again for each line and must not change
 * while a report is written.
 */
#include "app/cli/ranking_report.h"

#include <algorithm>
#include <cstdio>

#include "app/cli/control_characters.h"
#include "app/cli/display_width.h"
#include "export/csv_lines.h"

namespace zumie {
namespace {

const Text kHeaders[] = {U"順位", U"名前", U"回数", U"日付"};

// Characters a piece gathers before it is written.
constexpr std::size_t kPieceCharacters = std::size_t{1} << 16;

// One line of the ranking. Equal counts share a rank: 1, 2, 2, 4.
struct RankedSlot {
  std::int32_t slot = 0;
  std::int32_t count = 0;
  int rank = 0;
};

// The month counts of the slots, and the table they belong to.
struct Tally {
  // Both are references, so the table and the counts must outlive the Tally.
  const CommenterTable& table;
  const MonthCounts& countsByMonth;

  std::int32_t AddedIn(std::size_t month, std::int32_t slot) const {
    return countsByMonth.AddedIn(month, slot);
  }
};

// The whole name must match character for character; no case or width is folded here.
bool IsExcluded(std::u32string_view name, const std::vector<Text>& excluded) {
  return std::find(excluded.begin(), excluded.end(), name) != excluded.end();
}

std::vector<RankedSlot> RankCommenters(const CommenterTable& table,
                                       const std::vector<Text>& excluded) {
  std::vector<RankedSlot> ranking;
  for (std::int32_t slot = 0; slot < table.EntryCount(); ++slot) {
    const CommenterRecord record = table.Slot(slot);
    if (!IsExcluded(record.Name, excluded)) ranking.push_back({slot, record.Count, 0});
  }
  // Slot order is first-seen order, so ordering ties by slot keeps them as they were seen.
  std::sort(ranking.begin(), ranking.end(), [](const RankedSlot& a, const RankedSlot& b) {
    // No two rows share a slot, so this order is total and std::sort, which is not stable, still
    // gives one fixed result.
    return a.count != b.count ? a.count > b.count : a.slot < b.slot;
  });
  for (std::size_t i = 0; i < ranking.size(); ++i) {
    const bool tie = i > 0 && ranking[i].count == ranking[i - 1].count;
    // Counts 9, 7, 7, 4 get ranks 1, 2, 2, 4: the third row copies the rank before it, the fourth
    // takes its index 3 plus 1. Excluded names were dropped earlier and so leave no gap.
    ranking[i].rank = tie ? ranking[i - 1].rank : static_cast<int>(i) + 1;
  }
  return ranking;
}

// Gathers whole lines into pieces of about kPieceCharacters and hands each to the writer.
class Pieces {
 public:
  explicit Pieces(const ReportWriter& write) : write_(write) {}

  // The reference stays good across a flush, which empties the text but keeps the object; a
  // position taken in it does not outlast LineDone.
  Text& Piece() { return piece_; }
  // Hands the piece on once it is large enough; call it where a line may end a piece.
  void LineDone() {
    if (piece_.size() >= kPieceCharacters) Flush();
  }
  void Flush() {
    // The writer is never handed an empty piece, so a CSV report without rows calls it not once.
    if (!piece_.empty()) write_(piece_);
    piece_.clear();
  }

 private:
  const ReportWriter& write_;
  Text piece_;
};

// The cells of a line of the aligned or the tab-separated table, control characters shown as
// U+FFFD.
std::vector<Text> Cells(const RankedSlot& row, const Tally& tally, bool byMonth) {
  const CommenterRecord record = tally.table.Slot(row.slot);
  std::vector<Text> cells = {DecimalText(row.rank), WithoutControlCharacters(Text(record.Name)),
                             DecimalText(row.count),
                             WithoutControlCharacters(Text(record.LastMonth))};
  if (byMonth) {
    // These cells follow countsByMonth while the header follows options.months. Both must list the
    // same months in the same order, since WriteAligned sizes its widths by the header.
    for (std::size_t m = 0; m < tally.countsByMonth.MonthCount(); ++m) {
      cells.push_back(DecimalText(tally.AddedIn(m, row.slot)));
    }
  }
  return cells;
}

std::vector<Text> HeaderCells(const RankOptions& options) {
  std::vector<Text> cells(std::begin(kHeaders), std::end(kHeaders));
  if (options.byMonth) {
    for (const Text& month : options.months) cells.push_back(WithoutControlCharacters(month));
  }
  return cells;
}

// The aligned table: the column widths from every line first, then the lines.
void WriteAligned(const std::vector<RankedSlot>& ranking, const Tally& tally,
                  const RankOptions& options, Pieces& out) {
  const std::vector<Text> header = HeaderCells(options);
  const AmbiguousWidth ambiguous = options.ambiguousWidth.value_or(AmbiguousWidth::Narrow);
  std::vector<std::size_t> widths(header.size(), 0);
  const auto widen = [&](const std::vector<Text>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      widths[c] = std::max(widths[c], DisplayWidth(cells[c], ambiguous));
    }
  };
  widen(header);
  // The cells are built here to be measured and again to be written, so the texts of the whole
  // ranking are not held at once.
  for (const RankedSlot& row : ranking) widen(Cells(row, tally, options.byMonth));

  const auto line = [&](const std::vector<Text>& cells) {
    Text& piece = out.Piece();
    // The piece may already hold earlier lines; the trimming below must not reach back past this
    // point.
    const std::size_t start = piece.size();
    for (std::size_t c = 0; c < cells.size(); ++c) {
      // Cannot wrap below zero, as the width is the largest of these same cells measured the same
      // way.
      const std::size_t padding = widths[c] - DisplayWidth(cells[c], ambiguous);
      // Name and month read from the left, the numbers from the right.
      const bool leftAligned = c == 1 || c == 3;
      if (c > 0) piece += U"  ";
      if (!leftAligned) piece.append(padding, U' ');
      piece += cells[c];
      if (leftAligned) piece.append(padding, U' ');
    }
    const std::size_t end = piece.find_last_not_of(U' ');
    // Cuts the padding that a left-aligned last column leaves. The search covers the whole piece,
    // so for a line of nothing but spaces it lands before start, or nowhere, and the line is cut
    // back to start.
    piece.erase(end == Text::npos || end < start ? start : end + 1);
    piece += U'\n';
    out.LineDone();
  };
  line(header);
  for (const RankedSlot& row : ranking) line(Cells(row, tally, options.byMonth));
}

// Cells are joined without quoting; this relies on Cells and HeaderCells having replaced control
// characters, so that a tab in a name adds no column.
void WriteTabbed(const std::vector<RankedSlot>& ranking, const Tally& tally,
                 const RankOptions& options, Pieces& out) {
  const auto line = [&](const std::vector<Text>& cells) {
    Text& piece = out.Piece();
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) piece += U'\t';
      piece += cells[c];
    }
    piece += U'\n';
    out.LineDone();
  };
  line(HeaderCells(options));
  for (const RankedSlot& row : ranking) line(Cells(row, tally, options.byMonth));
}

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

void WriteJson(const std::vector<RankedSlot>& ranking, const Tally& tally,
               const RankOptions& options, Pieces& out) {
  // One reference serves the whole array, because LineDone empties this same text rather than
  // replacing it.
  Text& piece = out.Piece();
  piece += U"[";
  for (std::size_t i = 0; i < ranking.size(); ++i) {
    const RankedSlot& row = ranking[i];
    const CommenterRecord record = tally.table.Slot(row.slot);
    // The comma goes before each object but the first, so none trails the last one.
    piece += (i > 0 ? U",\n  {" : U"\n  {");
    piece += U"\"rank\": " + DecimalText(row.rank) + U", \"name\": ";
    AppendJsonString(piece, record.Name);
    piece += U", \"count\": " + DecimalText(row.count) + U", \"last_month\": ";
    AppendJsonString(piece, record.LastMonth);
    if (options.byMonth) {
      piece += U", \"by_month\": {";
      for (std::size_t m = 0; m < options.months.size(); ++m) {
        if (m > 0) piece += U", ";
        AppendJsonString(piece, options.months[m]);
        piece += U": " + DecimalText(tally.AddedIn(m, row.slot));
      }
      piece += U"}";
    }
    piece += U"}";
    out.LineDone();
  }
  // With no rows the opening bracket is closed at once, giving [] on one line.
  piece += ranking.empty() ? U"]\n" : U"\n]\n";
}

void WriteCsv(const Tally& tally, const RankOptions& options, Pieces& out) {
  for (std::int32_t slot = 0; slot < tally.table.EntryCount(); ++slot) {
    if (IsExcluded(tally.table.Slot(slot).Name, options.excluded)) continue;
    Text& piece = out.Piece();
    // The month counts follow as further fields of the same line, so the line end is added only
    // after them.
    piece += FormatCsvLine(tally.table, slot);
    if (options.byMonth) {
      for (std::size_t m = 0; m < tally.countsByMonth.MonthCount(); ++m) {
        piece += U',';
        piece += DecimalText(tally.AddedIn(m, slot));
      }
    }
    piece += U"\r\n";
    out.LineDone();
  }
}

}  // namespace

void WriteReport(const CommenterTable& table, const MonthCounts& countsByMonth,
                 const RankOptions& options, const ReportWriter& write) {
  const Tally tally{table, countsByMonth};
  Pieces out(write);
  switch (options.format) {
    case ReportFormat::Csv:
      WriteCsv(tally, options, out);
      break;
    case ReportFormat::Tsv:
      WriteTabbed(RankCommenters(table, options.excluded), tally, options, out);
      break;
    case ReportFormat::Json:
      WriteJson(RankCommenters(table, options.excluded), tally, options, out);
      break;
    case ReportFormat::Text:
      WriteAligned(RankCommenters(table, options.excluded), tally, options, out);
      break;
  }
  // Pieces does not flush when destroyed, so without this the tail would be lost, and a report
  // shorter than 65,536 characters would not be written at all.
  out.Flush();
}

}  // namespace zumie
