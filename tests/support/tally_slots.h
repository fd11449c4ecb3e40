#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text.h"
#include "tally/commenter_table.h"

namespace zumie::testing {

// The used slots of a table as (name, count) pairs.
using Tally = std::vector<std::pair<Text, std::int32_t>>;

// Records `times` comments by name in month, as that many scanned occurrences would.
inline void Record(CommenterTable& table, const Text& name, int times, const Text& month) {
  table.AddComments(name, times, month);
}

// Counts each used slot's name once more, in month: a table whose index finds every name's own
// slot gives each slot exactly that comment and adds none. Returns the first slot for which that
// failed, or EntryCount() when none did.
inline std::int32_t FirstSlotNotCountedAgain(CommenterTable& table, std::u32string_view month) {
  const std::int32_t used = table.EntryCount();
  for (std::int32_t i = 0; i < used; ++i) {
    const std::int32_t before = table.Slot(i).Count;
    table.AddComments(table.Slot(i).Name, 1, month);
    const CommenterRecord after = table.Slot(i);
    if (table.EntryCount() != used || after.Count != before + 1 || after.LastMonth != month) {
      return i;
    }
  }
  return used;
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
