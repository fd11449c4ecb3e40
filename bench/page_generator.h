#pragma once

#include <cstddef>

#include "common/text.h"

namespace zumie::bench {

// A month page of `entries` diary entries with `commentsPerEntry` comments each, by
// `distinctNames` commenters, laid out as the diary CGI lays out its archive pages.
Text TypicalMonthPage(int entries, int commentsPerEntry, int distinctNames);

// A page of about `characters` characters in which every line holds the month text and no
// comment marker stands anywhere.
Text MonthTextOnEveryLine(std::size_t characters);

}  // namespace zumie::bench
