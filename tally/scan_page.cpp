#include "tally/scan_page.h"

#include <algorithm>
#include <optional>
#include <string>

#include "tally/text_search.h"

namespace zumie {
namespace {

constexpr auto npos = std::u16string_view::npos;

// The text with one char16_t for each character, or nothing when one lies beyond the BMP.
std::optional<std::u16string> Narrowed(std::u32string_view text) {
  std::u16string narrow;
  for (const char32_t c : text) {
    if (c > 0xFFFF) return std::nullopt;
    narrow += static_cast<char16_t>(c);
  }
  return narrow;
}

}  // namespace

void ScanPage(std::u16string_view pageText, std::u32string_view monthText, RankingMode mode,
              CommenterTable& table) {
  const std::optional<std::u16string> month = Narrowed(monthText);
  if (monthText.empty() || !month) return;
  const std::u16string commentMarker = *Narrowed(kCommentMarker);
  const std::u16string marker =
      mode == RankingMode::CommentRanking ? commentMarker : *Narrowed(kListMarker);
  // A name that counts begins at most this far before its occurrence of the month text.
  constexpr std::size_t kFarthestNameStart = kMaxNameLength + 1;
  // A name follows the last marker before it, so it holds no comment marker when that is the mode's
  // marker.
  const bool nameMayHoldCommentMarker = marker != commentMarker;

  // Only markers that end in the kFarthestNameStart characters before an occurrence can start
  // its name, so the scan looks for markers there alone, backwards from the occurrence, and
  // stops at the first it meets or at the part already searched. Every marker start below
  // `searchedTo` is known, and `lastMarker` is the last of them (npos if it is too far back to
  // start any later name), so each character is searched for a marker at most once.
  std::size_t searchedTo = 0;
  std::size_t lastMarker = npos;

  for (std::size_t from = 0;;) {
    const std::size_t p = FindForwards(pageText, *month, from);
    if (p == npos) break;
    from = p + month->size();
    // The name starts after the last marker that ends at or before p + 1.
    if (p + 1 < marker.size()) continue;
    const std::size_t top = p + 1 - marker.size();
    const std::size_t bottom =
        p > kFarthestNameStart + marker.size() ? p - kFarthestNameStart - marker.size() : 0;
    if (searchedTo < bottom) lastMarker = npos;
    const std::size_t found =
        FindMarkerBackwards(pageText, marker, std::max(searchedTo, bottom), top);
    if (found != npos) lastMarker = found;
    searchedTo = top + 1;
    if (lastMarker == npos) continue;
    const std::size_t nameStart = lastMarker + marker.size();
    if (p < nameStart + 2) continue;
    const std::size_t length = p - nameStart - 1;
    if (length > kMaxNameLength) continue;
    const std::u16string_view name = pageText.substr(nameStart, length);
    if (nameMayHoldCommentMarker && name.find(commentMarker) != npos) continue;
    if (name.size() >= month->size() && name.find(*month) != npos) continue;
    table.CountComment(name, monthText);
  }
}

}  // namespace zumie
