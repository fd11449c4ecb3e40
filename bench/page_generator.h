#pragma once

#include <cstddef>
#include <string>

#include "common/text.h"

namespace zumie::bench {

// The page text that reading a page gives: one char16_t for each character of a text whose
// characters all lie in the Basic Multilingual Plane.
std::u16string AsPageText(const Text& text);

// A month page of `entries` diary entries with `commentsPerEntry` comments each, by
// `distinctNames` commenters, laid out as the diary CGI lays out its archive pages.
Text TypicalMonthPage(int entries, int commentsPerEntry, int distinctNames);

// A month page laid out like the typical one, of at least `bytes` bytes in EUC-JP, whose short
// comments go to `distinctNames` commenters in turn: every name once before any comes again.
Text CrowdedMonthPage(std::size_t bytes, int distinctNames);

// Pages of at least `bytes` bytes in EUC-JP that are hard for the scan, for the month 2005/12.
// Every line holds the month text, and no comment marker stands anywhere.
Text MonthTextOnEveryLine(std::size_t bytes);
// The month text every 8 characters, lines of 16 of them, and no comment marker.
Text MonthTextEveryEightCharacters(std::size_t bytes);
// Every line a comment marker, and the month text only on every 50th line.
Text MarkersWithFewMonthTexts(std::size_t bytes);
// Every line a comment by a commenter not seen before.
Text NewCommenterOnEveryLine(std::size_t bytes);
// Every line a comment whose name is 100 characters long, the longest that counts.
Text LongNameOnEveryLine(std::size_t bytes);
// Texts that begin like the month text or the marker and are neither, and no comment.
Text NearMissesOnEveryLine(std::size_t bytes);

}  // namespace zumie::bench
