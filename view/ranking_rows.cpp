/*
 * Stores row texts in append order and sorts only a list of indexes, so a RowId stays good
 * whatever order is shown. SetText adds characters to one shared string and records where they
 * lie; a replaced text's old characters remain there until Clear. Append and SetText forget the
 * last sort, so Sort must run again before Shown reflects the right order.
 */
#include "view/ranking_rows.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <tuple>

#include "view/ranking_list.h"

namespace zumie {
namespace {

// A row's texts, as AddRankingRow sets them: the name, the count text and the month.
constexpr int kColumns = static_cast<int>(std::tuple_size_v<RankingRow>);
constexpr int kCountText = 1;

}  // namespace

void RankingRows::Clear() {
  rows_.clear();
  characters_.clear();
  counts_.clear();
  order_.clear();
  sortedAs_.reset();
}

RowId RankingRows::Append() {
  const RowId row = rows_.size();
  rows_.emplace_back();
  counts_.emplace_back();
  order_.push_back(static_cast<std::uint32_t>(row));
  sortedAs_.reset();
  return row;
}

void RankingRows::SetText(RowId row, int column, std::u32string_view text) {
  if (column < 0 || column >= kColumns) throw std::out_of_range("no such column");
  if (row >= rows_.size()) throw std::out_of_range("no such row");
  // Offsets are 32-bit. Subtracting avoids overflow in the test, and throwing here leaves the row
  // untouched.
  if (text.size() > std::numeric_limits<std::uint32_t>::max() - characters_.size()) {
    throw std::length_error("the ranking list holds no more text");
  }
  if (column == kCountText) counts_[row] = CountTextValue(text);
  StoredRow& stored = rows_[row];
  // The start is the length before the append. An offset survives the string's reallocation, where
  // a view would not.
  stored.start[static_cast<std::size_t>(column)] = static_cast<std::uint32_t>(characters_.size());
  stored.length[static_cast<std::size_t>(column)] = static_cast<std::uint32_t>(text.size());
  characters_.append(text);
  sortedAs_.reset();
}

ShownTexts RankingRows::Shown(std::int32_t position) const {
  const std::uint32_t row = order_[static_cast<std::size_t>(position)];
  return {TextOf(row, 0), TextOf(row, 1), TextOf(row, 2)};
}

bool RankingRows::Sort(const SortSettings& settings) {
  if (!settings.sorted || settings.key < 0 || settings.key >= kColumns) return false;
  // Any nonzero order becomes 1, so orders 1 and 2 count as the same sort.
  const std::pair<int, int> as{settings.key, settings.order == 0 ? 0 : 1};
  if (sortedAs_ == as) return false;
  const auto key = static_cast<std::size_t>(settings.key);
  const auto less = [this, key](std::uint32_t left, std::uint32_t right) {
    // Must agree with CountTextLess, but uses the numbers SetText parsed.
    if (key == static_cast<std::size_t>(kCountText)) {
      const std::optional<long long>& a = counts_[left];
      const std::optional<long long>& b = counts_[right];
      if (a && b) return *a < *b;
      if (a || b) return b.has_value();
    }
    return TextOf(left, key) < TextOf(right, key);
  };
  if (as.second == 0) {
    std::stable_sort(order_.begin(), order_.end(), less);
  } else {
    // Swapping the arguments keeps ties in place, which reversing an ascending result would not:
    // rows A 5, B 5, C 9 become C, A, B.
    std::stable_sort(
        order_.begin(), order_.end(),
        [&less](std::uint32_t left, std::uint32_t right) { return less(right, left); });
  }
  sortedAs_ = as;
  return true;
}

}  // namespace zumie
