#include "aliases/merge_aliases.h"

#include <limits>
#include <map>
#include <stdexcept>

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
    const auto [found, added] =
        rowOf.emplace(aliases.ShownNameOf(record.Name), static_cast<std::int32_t>(rows.size()));
    if (added) rows.push_back({found->first, 0, slot});
    Row& row = rows[found->second];
    if (row.count > std::numeric_limits<std::int32_t>::max() - record.Count) {
      throw std::overflow_error("merged comment count overflow");
    }
    row.count += record.Count;
    if (counted.LastCountOrder(slot) > counted.LastCountOrder(row.lastSlot)) row.lastSlot = slot;
    merged.mergedSlot.push_back(found->second);
  }
  for (const Row& row : rows) {
    merged.table.AddComments(row.name, row.count, counted.Slot(row.lastSlot).LastMonth);
  }
  return merged;
}

std::vector<std::vector<std::int32_t>> MergeMonthCounts(
    const std::vector<std::vector<std::int32_t>>& countsByMonth, const MergedTally& merged) {
  std::vector<std::vector<std::int32_t>> mergedCounts;
  for (const std::vector<std::int32_t>& counts : countsByMonth) {
    std::vector<std::int32_t>& month = mergedCounts.emplace_back(merged.table.EntryCount(), 0);
    for (std::size_t slot = 0; slot < counts.size(); ++slot) {
      month[merged.mergedSlot[slot]] += counts[slot];
    }
  }
  return mergedCounts;
}

}  // namespace zumie
