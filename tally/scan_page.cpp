#include "tally/scan_page.h"

#include <optional>

#include "common/state_texts.h"

namespace zumie {

void TallyPage(std::u32string_view pageText, std::u32string_view monthText, RankingMode mode,
               CommenterTable& table) {
  if (monthText.empty()) return;
  const std::u32string_view marker =
      mode == RankingMode::CommentRanking ? kCommentMarker : kListMarker;
  constexpr auto npos = std::u32string_view::npos;

  // Markers are met in page order, once each: nameStart is where the name after the last marker
  // that ends at or before the current occurrence begins.
  std::size_t nextMarker = pageText.find(marker);
  std::optional<std::size_t> nameStart;

  for (std::size_t p = pageText.find(monthText); p != npos;
       p = pageText.find(monthText, p + monthText.size())) {
    while (nextMarker != npos && nextMarker + marker.size() <= p + 1) {
      nameStart = nextMarker + marker.size();
      nextMarker = pageText.find(marker, nextMarker + 1);
    }
    if (!nameStart || p < *nameStart + 2) continue;
    const std::size_t length = p - *nameStart - 1;
    if (length > kMaxNameLength) continue;
    const std::u32string_view name = pageText.substr(*nameStart, length);
    if (name.find(kCommentMarker) != npos || name.find(monthText) != npos) continue;
    table.RecordComment(name, table.FindSlot(name), monthText);
  }
}

void ScanPage(const Text& pageText, const Text& monthText, RankingMode mode, CommenterTable& table,
              WindowInterface& window) {
  TallyPage(pageText, monthText, mode, table);
  window.RebuildRankingList();
  window.SetStatePanel(kReadyText);
}

}  // namespace zumie
