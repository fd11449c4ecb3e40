/*
 * Adds up the counts of names that share a shown name, first for the whole table and then month by
 * month. MergeAliases gathers rows, fills the merged table from them and records in mergedSlot
 * where each counted slot went. MergeMonthCounts needs that record, so it must come from a merge
 * of the same counted table.
 */
#include "aliases/merge_aliases.h"

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>

#include "platform/translation.h"

namespace zumie {

MergedTally MergeAliases(const CommenterTable& counted, const AliasSet& aliases) {
  // The shown names in first-seen order, each with its total and its spelling counted last.
  struct Row {
    std::u32string_view name;
    std::int32_t count = 0;
    std::int32_t lastSlot = 0;
  };
  std::vector<Row> rows;
  std::map<std::u32string_view, std::int32_t> rowOf;
  MergedTally merged;
  merged.mergedSlot.reserve(counted.EntryCount());
  for (std::int32_t slot = 0; slot < counted.EntryCount(); ++slot) {
    const CommenterRecord record = counted.Slot(slot);
    // emplace leaves a known name alone; a new one gets the index of the row pushed next.
    const auto [found, added] =
        rowOf.emplace(aliases.ShownNameOf(record.Name), static_cast<std::int32_t>(rows.size()));
    if (added) rows.push_back({found->first, 0, slot});
    Row& row = rows[found->second];
    // Subtracting keeps the test itself from overflowing: with 2147483600 counted and 50 to add,
    // the limit is 2147483597, so it throws.
    if (row.count > std::numeric_limits<std::int32_t>::max() - record.Count) {
      throw std::overflow_error(ToUtf8(Tr("merged comment count overflow")));
    }
    row.count += record.Count;
    if (counted.LastCountOrder(slot) > counted.LastCountOrder(row.lastSlot)) row.lastSlot = slot;
    merged.mergedSlot.push_back(found->second);
  }
  for (const Row& row : rows) {
    // mergedSlot already holds row indexes as slots of this table, so the rows must be added in
    // their order.
    merged.table.AddComments(row.name, row.count, counted.Slot(row.lastSlot).LastMonth);
  }
  return merged;
}

MonthCounts MergeMonthCounts(const MonthCounts& countsByMonth, const MergedTally& merged) {
  MonthCounts mergedCounts;
  for (std::size_t month = 0; month < countsByMonth.MonthCount(); ++month) {
    std::vector<MonthCounts::Added> added;
    for (const auto& [slot, count] : countsByMonth.Month(month)) {
      added.emplace_back(merged.mergedSlot[slot], count);
    }
    // Spellings of one group fall on one merged slot: sorted, their counts add up.
    std::sort(added.begin(), added.end());
    std::vector<MonthCounts::Added> summed;
    for (const MonthCounts::Added& pair : added) {
      // Sorted pairs (0,1), (2,3), (2,5) become (0,1), (2,8).
      if (!summed.empty() && summed.back().first == pair.first) {
        summed.back().second += pair.second;
      } else {
        summed.push_back(pair);
      }
    }
    // A month without counts is added too, so that month indexes stay the same in both.
    mergedCounts.AddMonth(std::move(summed));
  }
  return mergedCounts;
}

}  // namespace zumie
