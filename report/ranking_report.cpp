/*
 * Builds the ranking that the writers print, and the title, note and change texts they share.
 * Aliases are merged first, if there are some; then rows are sorted, ranked and cut, and month
 * counts and earlier places are filled in for the rows that remain. That side data is found by a
 * row's position, so rows must not be reordered afterwards. The report points at its table:
 * without aliases that is the caller's, which must outlive the report, and with them the report
 * shares ownership of the merged one.
 */
#include "report/ranking_report.h"
#include "report/control_characters.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>

#include "aliases/merge_aliases.h"
#include "report/append_text.h"

namespace zumie {
namespace {

// Matches whole names exactly, by a linear scan that runs once for each slot of the table.
bool IsExcluded(std::u32string_view name, const std::vector<Text>& excluded) {
  return std::find(excluded.begin(), excluded.end(), name) != excluded.end();
}

// The rows of a table, most comments first; ties by slot, which is first-seen order.
std::vector<ReportRow> RankedRows(const CommenterTable& table, const std::vector<Text>& excluded) {
  std::vector<ReportRow> rows;
  // Room for every row at once: growing by doubling would hold the old rows beside the new ones,
  // half as many again at the peak.
  rows.reserve(static_cast<std::size_t>(table.EntryCount()));
  for (std::int32_t slot = 0; slot < table.EntryCount(); ++slot) {
    const CommenterRecord record = table.Slot(slot);
    if (IsExcluded(record.Name, excluded)) continue;
    rows.push_back(ReportRow{record.Count, 0, slot});
  }
  // Slot order is first-seen order, so ordering ties by slot keeps them as they were seen, with
  // no buffer of half the rows that a stable sort takes.
  std::sort(rows.begin(), rows.end(), [](const ReportRow& a, const ReportRow& b) {
    return a.count != b.count ? a.count > b.count : a.slot < b.slot;
  });
  // Equal counts share a rank and the next count skips ahead: counts 9, 5, 5, 3 get ranks 1, 2, 2,
  // 4.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const bool tie = i > 0 && rows[i].count == rows[i - 1].count;
    rows[i].rank = tie ? rows[i - 1].rank : static_cast<int>(i) + 1;
  }
  return rows;
}

// Real ranks start at 1, so an earlierRank of 0 stands for a name not found. Rank 2 against an
// earlier 5 gives Up with 3 steps.
EarlierPlace PlaceAgainst(int rank, int earlierRank) {
  using Change = EarlierPlace::Change;
  if (earlierRank == 0) return {Change::New, 0, 0};
  const Change change =
      rank < earlierRank ? Change::Up : (rank > earlierRank ? Change::Down : Change::Same);
  return {change, earlierRank, std::abs(rank - earlierRank)};
}

// The report of a table whose names are the ones to show.
RankingReport RankedReport(const CommenterTable& table, const MonthCounts& countsByMonth,
                           const ReportSettings& settings, const CommenterTable* earlier) {
  RankingReport report;
  report.months = settings.months;
  report.mode = settings.mode;
  report.byMonth = settings.byMonth;
  report.compared = earlier != nullptr;
  if (report.compared) report.earlierMissing = settings.earlierMissing;
  report.rows = RankedRows(table, settings.excluded);
  report.table = &table;
  // The ranks are settled before the cut, so the rows past it need no side data at all.
  if (settings.top) {
    // Ranks never fall along the rows, so everything from the first one past the limit goes. Ties
    // at the limit stay: ranks 1, 2, 2, 4 with a top of 2 leave three rows.
    const auto past = std::find_if(report.rows.begin(), report.rows.end(),
                                   [&](const ReportRow& row) { return row.rank > *settings.top; });
    report.rows.erase(past, report.rows.end());
  }

  if (settings.byMonth) {
    report.countsByMonth.reserve(report.rows.size() * report.months.size());
    // One flat array, a run of months.size() counts for each row: with 3 months, the third row has
    // indices 6 to 8. Months beyond those counted get 0, so that every run has full length.
    for (const ReportRow& row : report.rows) {
      for (std::size_t m = 0; m < report.months.size(); ++m) {
        report.countsByMonth.push_back(
            m < countsByMonth.MonthCount() ? countsByMonth.AddedIn(m, row.slot) : 0);
      }
    }
  }
  if (earlier) {
    std::unordered_map<std::u32string_view, int> earlierRanks;
    // The earlier table is ranked without the cut, so a name that rises from below the limit
    // counts as Up and not New. The keys are views, so the earlier table's names must stay in
    // place while the map is used.
    for (const ReportRow& row : RankedRows(*earlier, settings.excluded)) {
      earlierRanks.emplace(earlier->Slot(row.slot).Name, row.rank);
    }
    report.earlierPlaces.reserve(report.rows.size());
    for (const ReportRow& row : report.rows) {
      const auto found = earlierRanks.find(report.NameOf(row));
      report.earlierPlaces.push_back(
          PlaceAgainst(row.rank, found == earlierRanks.end() ? 0 : found->second));
    }
  }
  return report;
}

}  // namespace

RankingReport BuildRankingReport(const CommenterTable& counted, const MonthCounts& countsByMonth,
                                 const ReportSettings& settings, const CommenterTable* earlier) {
  if (settings.aliases.empty()) return RankedReport(counted, countsByMonth, settings, earlier);
  MergedTally merged = MergeAliases(counted, settings.aliases);
  // Needs merged whole, so it must come before merged.table is moved away below.
  const MonthCounts mergedCounts =
      settings.byMonth ? MergeMonthCounts(countsByMonth, merged) : MonthCounts();
  std::optional<MergedTally> mergedEarlier;
  if (earlier) mergedEarlier = MergeAliases(*earlier, settings.aliases);
  // The merged table goes by shown names, so the excluded spellings are translated in a copy of
  // the settings.
  ReportSettings shown = settings;
  // A name left out takes its whole group with it.
  for (Text& name : shown.excluded) name = Text(settings.aliases.ShownNameOf(name));
  // The table gets its lasting place before RankedReport stores its address. Moving the shared
  // pointer into the report later does not move the table, so that address stays good.
  auto table = std::make_shared<const CommenterTable>(std::move(merged.table));
  RankingReport report =
      RankedReport(*table, mergedCounts, shown, mergedEarlier ? &mergedEarlier->table : nullptr);
  report.merged = std::move(table);
  return report;
}

// The index comes from the row's address, so row must be a reference into this report's rows, not
// a copy.
std::span<const std::int32_t> RankingReport::AddedByMonth(const ReportRow& row) const {
  if (!byMonth) return {};
  const auto index = static_cast<std::size_t>(&row - rows.data());
  return std::span<const std::int32_t>(countsByMonth).subspan(index * months.size(), months.size());
}

// Takes the row by the same rule as AddedByMonth; null means that nothing was compared.
const EarlierPlace* RankingReport::EarlierOf(const ReportRow& row) const {
  if (!compared) return nullptr;
  return &earlierPlaces[static_cast<std::size_t>(&row - rows.data())];
}

// Only the first and last months are named, joined by rangeSign. A single month stands alone, and
// with no months the title is just the ranking's name.
Text ReportTitle(const RankingReport& report, char32_t rangeSign) {
  Text months;
  if (!report.months.empty()) {
    months = report.months.front();
    if (report.months.size() > 1) AppendText(months, Text(1, rangeSign), report.months.back());
    months += U' ';
  }
  return months + (report.mode == RankingMode::CommentRanking ? U"コメントランキング"
                                                              : U"一番乗りランキング");
}

// Empty unless a comparison was made with months missing, so callers test for that before writing
// it. The text is not escaped for any format.
Text ComparisonNote(const RankingReport& report) {
  if (!report.compared || report.earlierMissing.empty()) return {};
  Text months;
  for (const Text& month : report.earlierMissing) {
    if (!months.empty()) months += U'、';
    months += WithoutControlCharacters(month);
  }
  return U"※ 前の期間の " + months + U" を取得できなかったため、変動と前回の順位は正しくありません";
}

Text ChangeText(const EarlierPlace& place) {
  using Change = EarlierPlace::Change;
  switch (place.change) {
    case Change::Up:
      return JoinedText(U"↑", DecimalText(place.steps));
    case Change::Down:
      return JoinedText(U"↓", DecimalText(place.steps));
    case Change::Same:
      return U"→";
    case Change::New:
      break;
  }
  return U"NEW";
}

// Gives 0 for a report with no rows, so a caller that divides by it must check first.
std::int32_t LargestCount(const RankingReport& report) {
  std::int32_t largest = 0;
  for (const ReportRow& row : report.rows) largest = std::max(largest, row.count);
  return largest;
}

}  // namespace zumie
