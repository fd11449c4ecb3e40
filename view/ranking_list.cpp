/*
 * Fills the ranking list from the commenter table and carries out its header clicks and
 * double-clicks, keeping no state between calls. RefreshRankingList passes each slot it reads
 * through AddRankingRow, which pads the count for display; CountTextValue and CountTextLess turn
 * such text back into numbers for ordering. Sort settings live in the view, so a rebuild leaves
 * them alone.
 */
#include "view/ranking_list.h"

#include <exception>

namespace zumie {
namespace {

constexpr std::size_t kCountPlaces = 3;

// Runs one step of a row update, ignoring its failure. Returns whether it succeeded.
template <typename Step>
bool TryStep(Step&& step) {
  try {
    step();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

Text FormatCountText(const Text& digits) {
  // Sizes are unsigned, so without this return a four-character text would wrap the subtraction
  // below to a huge padding. "7" gets two spaces; "1000" passes as it is.
  if (digits.size() >= kCountPlaces) return digits;
  return Text(kCountPlaces - digits.size(), U' ') + digits;
}

Text CountPanelText(std::int32_t rows) { return DecimalText(rows) + kFoundSuffix; }

std::optional<long long> CountTextValue(std::u32string_view text) { return ReadWholeNumber(text); }

bool CountTextLess(std::u32string_view left, std::u32string_view right) {
  const std::optional<long long> a = CountTextValue(left);
  const std::optional<long long> b = CountTextValue(right);
  if (a && b) return *a < *b;
  // With one number, left comes first only if right holds it.
  if (a || b) return b.has_value();
  return left < right;
}

void AddRankingRow(RankingListView& list, std::u32string_view name, const Text& count,
                   std::u32string_view month) {
  RowId row = 0;
  // Without a row id, the writes below would go to row 0.
  if (!TryStep([&] { row = list.AppendRow(); })) return;
  TryStep([&] { list.SetRowText(row, 0, name); });
  TryStep([&] { list.SetRowText(row, 1, FormatCountText(count)); });
  TryStep([&] { list.SetRowText(row, 2, month); });
}

void RefreshRankingList(const CommenterTable& table, RankingListView& list) {
  list.SetListInput(false);
  list.ClearRows();
  const std::int32_t highest = table.HighestIndex();
  for (std::int32_t i = 0; i <= highest; ++i) {
    const CommenterRecord& record = table.Slot(i);
    if (record.Name.empty()) break;
    AddRankingRow(list, record.Name, DecimalText(record.Count), record.LastMonth);
  }
  // Asks the view, so rows that failed to append are not counted.
  list.SetCountPanel(CountPanelText(list.RowCount()));
  list.SetListInput(true);
  list.RepaintList();
}

void SortByHeaderClick(RankingListView& list, int position) {
  list.SetSortOrder(list.SortOrder() == 0 ? 1 : 0);
  // Header positions start at 1, keys at 0.
  list.SetSortKey(static_cast<std::int16_t>(position - 1));
  list.SetSorted(true);
}

void CopySelectedRow(RankingListView& list, Clipboard& clipboard) {
  clipboard.ClearClipboard();
  const std::optional<RankingRow> row = list.SelectedRow();
  if (!row) return;
  clipboard.SetClipboardText((*row)[0] + U" " + (*row)[1] + U" " + (*row)[2]);
}

}  // namespace zumie
