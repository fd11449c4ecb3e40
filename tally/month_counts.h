#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tally/commenter_table.h"

namespace zumie {

// What each month of a range added to each slot of a table, kept only for the (slot, month)
// pairs that occur: a long range of many names costs what its comments cost, not months × names.
class MonthCounts {
 public:
  // A slot and what a month added to it.
  using Added = std::pair<std::int32_t, std::int32_t>;

  // The table's counts, slot by slot: what a month is measured against.
  static std::vector<std::int32_t> CountsOf(const CommenterTable& table);

  // Adds the next month: what it added to each slot, from the counts before it and after it (a
  // slot past the end of `before` is new and had none).
  void AddMonth(const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after);
  // Adds the next month as its pairs, in ascending slot order, none with 0 added.
  void AddMonth(std::vector<Added> added) { months_.push_back(std::move(added)); }

  std::size_t MonthCount() const { return months_.size(); }
  // What the month added to the slot; 0 when it added nothing.
  std::int32_t AddedIn(std::size_t month, std::int32_t slot) const;
  // The month's pairs, in ascending slot order.
  const std::vector<Added>& Month(std::size_t month) const { return months_[month]; }

  bool operator==(const MonthCounts&) const = default;

 private:
  std::vector<std::vector<Added>> months_;
};

}  // namespace zumie
