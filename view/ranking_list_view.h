#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/text.h"

namespace zumie {

// The three texts of a ranking row: name, count text as shown, month.
using RankingRow = std::array<Text, 3>;

// Identifies a row appended since the last ClearRows, whatever the order the list shows.
using RowId = std::size_t;

// The ranking list (ListView1) and the count panel under it (panel 2 of the status bar), which
// tells how many rows the list has.
class RankingListView {
 public:
  virtual ~RankingListView() = default;

  // Sort settings; they last until changed, across rebuilds. While sorting is on, rows are shown
  // ordered by column `key` (0-based) in direction `order` (0 up, 1 down).
  virtual void SetSortOrder(std::int32_t order) = 0;
  virtual void SetSortKey(std::int16_t key) = 0;
  virtual void SetSorted(bool sorted) = 0;
  virtual std::int32_t SortOrder() = 0;

  // Rows. A row appended while sorting is on takes its place in the order once its texts are
  // set. Column 0 is the main text, 1 and 2 the sub-items.
  virtual void ClearRows() = 0;
  virtual RowId AppendRow() = 0;
  virtual void SetRowText(RowId row, int column, std::u32string_view text) = 0;
  virtual std::int32_t RowCount() = 0;
  // The selected row's texts, or nothing when no row is selected.
  virtual std::optional<RankingRow> SelectedRow() = 0;
  // While input is off the list takes no clicks.
  virtual void SetListInput(bool enabled) = 0;
  virtual void RepaintList() = 0;

  // The count panel shows this text at once.
  virtual void SetCountPanel(const Text& text) = 0;
};

}  // namespace zumie
