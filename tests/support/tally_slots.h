#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "common/text.h"
#include "tally/commenter_table.h"

namespace zumie::testing {

// The used slots of a table as (name, count) pairs.
using Tally = std::vector<std::pair<Text, std::int32_t>>;

// Records `times` comments by name in month, as that many scanned occurrences would.
inline void Record(CommenterTable& table, const Text& name, int times, const Text& month) {
  for (int i = 0; i < times; ++i) table.RecordComment(name, table.FindSlot(name), month);
}

// The used slots in slot order.
inline Tally UsedSlots(const CommenterTable& table) {
  Tally used;
  for (std::int32_t i = 0; i < table.EntryCount(); ++i) {
    used.emplace_back(table.Slot(i).Name, table.Slot(i).Count);
  }
  return used;
}

}  // namespace zumie::testing
