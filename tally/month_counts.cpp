/*
 * Turns two slot-by-slot snapshots of a table's counts into a sparse list of the slots whose count
 * changed, and looks single slots up in those lists by binary search.
 */
#include "tally/month_counts.h"

#include <algorithm>

namespace zumie {

std::vector<std::int32_t> MonthCounts::CountsOf(const CommenterTable& table) {
  std::vector<std::int32_t> counts;
  counts.reserve(static_cast<std::size_t>(table.EntryCount()));
  for (std::int32_t slot = 0; slot < table.EntryCount(); ++slot) {
    counts.push_back(table.Slot(slot).Count);
  }
  return counts;
}

void MonthCounts::AddMonth(const std::vector<std::int32_t>& before,
                           const std::vector<std::int32_t>& after) {
  std::vector<Added> added;
  for (std::size_t slot = 0; slot < after.size(); ++slot) {
    const std::int32_t was = slot < before.size() ? before[slot] : 0;
    // The loop's rising slot gives the ascending order that AddedIn's binary search relies on.
    // With {2, 1} before and {2, 4, 1} after, the pairs are (1, 3) and (2, 1).
    if (after[slot] != was) added.emplace_back(static_cast<std::int32_t>(slot), after[slot] - was);
  }
  months_.push_back(std::move(added));
}

std::int32_t MonthCounts::AddedIn(std::size_t month, std::int32_t slot) const {
  const std::vector<Added>& added = months_[month];
  const auto found =
      std::lower_bound(added.begin(), added.end(), slot,
                       [](const Added& pair, std::int32_t s) { return pair.first < s; });
  return found != added.end() && found->first == slot ? found->second : 0;
}

}  // namespace zumie
