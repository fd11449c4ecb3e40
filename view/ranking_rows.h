#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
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

// The texts of a row as shown: name, count text, month. They view the rows' own storage and stay
// valid until the rows next change.
using ShownTexts = std::array<std::u32string_view, 3>;

// The ranking list's rows without a toolkit: the rows as appended and the order they are shown in.
// A window's virtual list reads Shown(position) for the rows it draws. Every text is kept in one
// store of characters, so that a rebuild of many rows allocates almost nothing.
class RankingRows {
 public:
  // Drops every row.
  void Clear();
  // A new row of empty texts, shown after the others until the next Sort.
  RowId Append();
  // Throws std::out_of_range for a row or column that is not there.
  void SetText(RowId row, int column, std::u32string_view text);
  std::int32_t Count() const { return static_cast<std::int32_t>(order_.size()); }
  // The row shown at position, 0 at the top. REQUIRES: 0 <= position < Count().
  ShownTexts Shown(std::int32_t position) const;

  // Puts the rows into the settings' order, by a stable sort of the order they are shown in, so
  // that rows that compare equal keep their places. The count column orders by number
  // (CountTextLess), the others by character codes. Returns whether it sorted: not when sorting is
  // off, the key is no column, or nothing changed since the last sort in that order.
  bool Sort(const SortSettings& settings);

 private:
  // Where each of a row's texts lies in characters_.
  struct StoredRow {
    std::array<std::uint32_t, 3> start{};
    std::array<std::uint32_t, 3> length{};
  };
  // A text of a row, from the store.
  std::u32string_view TextOf(std::uint32_t row, std::size_t column) const {
    const StoredRow& stored = rows_[row];
    return std::u32string_view(characters_).substr(stored.start[column], stored.length[column]);
  }

  std::vector<StoredRow> rows_;
  std::u32string characters_;
  // The number each row's count text stands for, kept so that sorting parses no text.
  std::vector<std::optional<long long>> counts_;
  // Indexes into rows_, in the order shown.
  std::vector<std::uint32_t> order_;
  // The key and order of the last sort, while no row has changed since.
  std::optional<std::pair<int, int>> sortedAs_;
};

}  // namespace zumie
