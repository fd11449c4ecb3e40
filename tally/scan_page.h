#pragma once

#include <string_view>

#include "common/ranking_mode.h"
#include "common/text.h"
#include "tally/commenter_table.h"

namespace zumie {

// Start of a comment line, searched for in the comment ranking.
inline constexpr std::u32string_view kCommentMarker = U"<LI>";
// Start of a diary entry's comment list, searched for in the first-comment ranking.
inline constexpr std::u32string_view kListMarker = U"<ul><Font Color=\"#975580\" SIZE=\"1\"><LI>";
// Longest name candidate that is counted.
inline constexpr std::size_t kMaxNameLength = 100;

// Counts the commenter of every occurrence of monthText in pageText: the characters between the
// mode's last marker before it and the one separator character right before it. An occurrence
// counts nothing when no marker precedes it, when the name is empty or longer than 100
// characters, or when it holds "<LI>" or monthText (then it spans earlier comments or dates).
// Runs in time linear in the page. An empty monthText counts nothing.
// The page text holds one element per character, as a page decoded from Shift_JIS does (every
// such character lies in the Basic Multilingual Plane); a month text with a character beyond it
// occurs nowhere.
void ScanPage(std::u16string_view pageText, std::u32string_view monthText, RankingMode mode,
              CommenterTable& table);

}  // namespace zumie
