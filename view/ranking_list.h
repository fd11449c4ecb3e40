#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/clipboard.h"
#include "common/text.h"
#include "tally/commenter_table.h"
#include "view/ranking_list_view.h"

namespace zumie {

// Follows the row count in the count panel: "12件みつかりました".
inline constexpr char32_t kFoundSuffix[] = U"件みつかりました";

// The count as the list shows it: right-aligned in three character places, padded on the left
// with spaces; a text of three or more characters is returned unchanged.
Text FormatCountText(const Text& digits);

// The count panel's text for a number of rows.
Text CountPanelText(std::int32_t rows);

// The number a count text stands for (leading spaces allowed), or nothing when it holds none.
std::optional<long long> CountTextValue(std::u32string_view text);

// The order of the count column: by number, so that 999 < 1000 < 1500. A text that holds no number
// comes before every number; two such texts order as texts.
bool CountTextLess(std::u32string_view left, std::u32string_view right);

// Appends one row: the name, the count (plain decimal digits; the padding is added here) and the
// month. A step that fails is skipped: a row that could not be appended is missing, a text that
// could not be set stays empty.
void AddRankingRow(RankingListView& list, std::u32string_view name, const Text& count,
                   std::u32string_view month);

// Rebuilds the list from the table's slots, from slot 0 up to the first free one, with the list's
// input off, then writes the row count into the count panel and repaints the list.
void RefreshRankingList(const CommenterTable& table, RankingListView& list);

// A click on the header at 1-based position: the direction flips (1 after 0, else 0) and the list
// sorts by that column, whichever column it sorted by before.
void SortByHeaderClick(RankingListView& list, int position);

// The double-click: clears the clipboard, then puts the selected row on it as name, space, count
// text as shown, space, month. Without a selected row the clipboard stays empty.
void CopySelectedRow(RankingListView& list, Clipboard& clipboard);

}  // namespace zumie
