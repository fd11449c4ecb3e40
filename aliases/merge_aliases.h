#pragma once

#include <cstdint>
#include <vector>

#include "aliases/alias_set.h"
#include "tally/commenter_table.h"
#include "tally/month_counts.h"

namespace zumie {

// The ranking with every group of the alias file made one row.
struct MergedTally {
  // One slot for each shown name, in the order its first spelling was first seen: its count is
  // the sum of its spellings' counts, its last month that of the spelling counted last.
  CommenterTable table;
  // For each slot of the counted table, the slot of the merged one that took its counts.
  std::vector<std::int32_t> mergedSlot;
};

// Merges the counted table's names by the groups of the alias file. Throws std::overflow_error
// when a merged count would pass the 32-bit range.
MergedTally MergeAliases(const CommenterTable& counted, const AliasSet& aliases);

// What each month added to each slot of the counted table, as the merged table's slots.
MonthCounts MergeMonthCounts(const MonthCounts& countsByMonth, const MergedTally& merged);

}  // namespace zumie
