#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "common/text.h"
#include "view/ranking_list_view.h"

namespace zumie {

// The sort settings of the ranking list: while sorted, rows are shown ordered by column `key`
// (0-based) in direction `order` (0 up, 1 down).
struct SortSettings {
  bool sorted = false;
  std::int16_t key = 0;
  std::int32_t order = 0;
};

// The ranking list's rows without a toolkit: the rows as appended and the order they are shown in.
// A window's virtual list reads Shown(position) for the rows it draws.
class RankingRows {
 public:
  // Drops every row.
  void Clear();
  // A new row of empty texts, shown after the others until the next Sort.
  RowId Append();
  // Throws std::out_of_range for a row or column that is not there.
  void SetText(RowId row, int column, Text text);
  std::int32_t Count() const { return static_cast<std::int32_t>(order_.size()); }
  // The row shown at position, 0 at the top. REQUIRES: 0 <= position < Count().
  const RankingRow& Shown(std::int32_t position) const {
    return rows_[order_[static_cast<std::size_t>(position)]];
  }

  // Puts the rows into the settings' order, by a stable sort of the order they are shown in, so
  // that rows that compare equal keep their places. The count column orders by number
  // (CountTextLess), the others by character codes. Returns whether it sorted: not when sorting is
  // off, the key is no column, or nothing changed since the last sort in that order.
  bool Sort(const SortSettings& settings);

 private:
  std::vector<RankingRow> rows_;
  // The number each row's count text stands for, kept so that sorting parses no text.
  std::vector<std::optional<long long>> counts_;
  // Indexes into rows_, in the order shown.
  std::vector<std::uint32_t> order_;
  // The key and order of the last sort, while no row has changed since.
  std::optional<std::pair<int, int>> sortedAs_;
};

}  // namespace zumie
