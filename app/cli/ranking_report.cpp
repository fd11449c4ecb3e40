#include "app/cli/ranking_report.h"

#include <algorithm>
#include <cstdio>

#include "app/cli/control_characters.h"
#include "app/cli/display_width.h"
#include "export/csv_lines.h"

namespace zumie {
namespace {

const Text kHeaders[] = {U"順位", U"名前", U"回数", U"日付"};

std::vector<Text> Cells(const RankedCommenter& row, bool byMonth) {
  std::vector<Text> cells = {DecimalText(row.rank), row.name, DecimalText(row.count),
                             row.lastMonth};
  if (byMonth) {
    for (std::int32_t count : row.byMonth) cells.push_back(DecimalText(count));
  }
  return cells;
}

std::vector<Text> HeaderCells(const RankOptions& options) {
  std::vector<Text> cells(std::begin(kHeaders), std::end(kHeaders));
  if (options.byMonth) cells.insert(cells.end(), options.months.begin(), options.months.end());
  return cells;
}

Text Aligned(const std::vector<RankedCommenter>& ranking, const RankOptions& options) {
  std::vector<std::vector<Text>> table = {HeaderCells(options)};
  for (const RankedCommenter& row : ranking) table.push_back(Cells(row, options.byMonth));
  for (auto& cells : table) {
    for (Text& cell : cells) cell = WithoutControlCharacters(std::move(cell));
  }
  std::vector<std::size_t> widths(table[0].size(), 0);
  for (const auto& cells : table) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      widths[c] = std::max(widths[c], DisplayWidth(cells[c]));
    }
  }
  Text out;
  for (const auto& cells : table) {
    Text line;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const Text padding(widths[c] - DisplayWidth(cells[c]), U' ');
      // Name and month read from the left, the numbers from the right.
      const bool leftAligned = c == 1 || c == 3;
      if (c > 0) line += U"  ";
      line += leftAligned ? cells[c] + padding : padding + cells[c];
    }
    line.erase(line.find_last_not_of(U' ') + 1);
    out += line + U"\n";
  }
  return out;
}

Text Tabbed(const std::vector<RankedCommenter>& ranking, const RankOptions& options) {
  const auto line = [](const std::vector<Text>& cells) {
    Text out;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) out += U'\t';
      out += WithoutControlCharacters(cells[c]);
    }
    return out + U"\n";
  };
  Text out = line(HeaderCells(options));
  for (const RankedCommenter& row : ranking) out += line(Cells(row, options.byMonth));
  return out;
}

Text JsonString(const Text& value) {
  Text out = U"\"";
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
  return out + U"\"";
}

Text Json(const std::vector<RankedCommenter>& ranking, const RankOptions& options) {
  Text out = U"[";
  for (std::size_t i = 0; i < ranking.size(); ++i) {
    const RankedCommenter& row = ranking[i];
    out += (i > 0 ? U",\n  {" : U"\n  {");
    out += U"\"rank\": " + DecimalText(row.rank) + U", \"name\": " + JsonString(row.name) +
           U", \"count\": " + DecimalText(row.count) + U", \"last_month\": " +
           JsonString(row.lastMonth);
    if (options.byMonth) {
      out += U", \"by_month\": {";
      for (std::size_t m = 0; m < options.months.size(); ++m) {
        out += (m > 0 ? U", " : U"") + JsonString(options.months[m]) + U": " +
               DecimalText(row.byMonth[m]);
      }
      out += U"}";
    }
    out += U"}";
  }
  return out + (ranking.empty() ? U"]\n" : U"\n]\n");
}

Text Csv(const std::vector<RankedCommenter>& ranking, const CommenterTable& table,
         const RankOptions& options) {
  std::vector<const RankedCommenter*> bySlot;
  for (const RankedCommenter& row : ranking) bySlot.push_back(&row);
  std::sort(bySlot.begin(), bySlot.end(), [](auto* a, auto* b) { return a->slot < b->slot; });
  Text out;
  for (const RankedCommenter* row : bySlot) {
    out += FormatCsvLine(table, row->slot);
    if (options.byMonth) {
      for (std::int32_t count : row->byMonth) {
        out += U',';
        out += DecimalText(count);
      }
    }
    out += U"\r\n";
  }
  return out;
}

}  // namespace

std::vector<RankedCommenter> RankCommenters(
    const CommenterTable& table, const std::vector<std::vector<std::int32_t>>& countsByMonth,
    const std::vector<Text>& excluded) {
  std::vector<RankedCommenter> ranking;
  for (std::int32_t slot = 0; slot < table.EntryCount(); ++slot) {
    const CommenterRecord& record = table.Slot(slot);
    if (std::find(excluded.begin(), excluded.end(), record.Name) != excluded.end()) continue;
    RankedCommenter row{0, slot, Text(record.Name), record.Count, Text(record.LastMonth), {}};
    for (const auto& month : countsByMonth) {
      row.byMonth.push_back(static_cast<std::size_t>(slot) < month.size() ? month[slot] : 0);
    }
    ranking.push_back(std::move(row));
  }
  std::stable_sort(ranking.begin(), ranking.end(),
                   [](const auto& a, const auto& b) { return a.count > b.count; });
  for (std::size_t i = 0; i < ranking.size(); ++i) {
    const bool tie = i > 0 && ranking[i].count == ranking[i - 1].count;
    ranking[i].rank = tie ? ranking[i - 1].rank : static_cast<int>(i) + 1;
  }
  return ranking;
}

Text FormatReport(const std::vector<RankedCommenter>& ranking, const CommenterTable& table,
                  const RankOptions& options) {
  switch (options.format) {
    case ReportFormat::Csv:
      return Csv(ranking, table, options);
    case ReportFormat::Tsv:
      return Tabbed(ranking, options);
    case ReportFormat::Json:
      return Json(ranking, options);
    case ReportFormat::Text:
      break;
  }
  return Aligned(ranking, options);
}

}  // namespace zumie
