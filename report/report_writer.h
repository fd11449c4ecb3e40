#pragma once

#include <functional>

#include "common/text.h"
#include "report/display_width.h"
#include "report/ranking_report.h"

namespace zumie {

enum class ReportFormat { Text, Csv, Tsv, Json, Html, Markdown };

// How a report is written besides its format.
struct WriterSettings {
  // Html: a complete page, declared UTF-8, rather than a fragment to paste.
  bool standalone = false;
  // Whether the output's encoding holds a character. Html writes one it lacks as a numeric
  // character reference; markdown draws its bars and its title's range with signs it holds; text
  // measures one it lacks as the "?" that stands for it. Unset: every character is held.
  std::function<bool(char32_t)> holds;
  // Text: how the terminal shows the characters of ambiguous East Asian width.
  AmbiguousWidth ambiguousWidth = AmbiguousWidth::Narrow;
};

// Takes each piece of a report in turn; throws to stop the report.
using ReportWriter = std::function<void(const Text& piece)>;

// Writes the report in a format, in pieces of whole lines. Text, tsv, json, html and markdown go
// in rank order; csv gives the lines of the window's CSV export, in first-seen order, with the
// month counts and then the change after them.
void WriteReport(const RankingReport& report, ReportFormat format, const WriterSettings& settings,
                 const ReportWriter& write);

}  // namespace zumie
