#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/cli/rank_options.h"
#include "common/text.h"
#include "tally/commenter_table.h"
#include "tally/month_counts.h"

namespace zumie {

// Takes each piece of a report in turn; throws to stop the report.
using ReportWriter = std::function<void(const Text& piece)>;

// Writes the ranking of the table in the asked format, in pieces of whole lines, straight from the
// table's records: most comments first and ties in first-seen order, without the excluded names.
// Csv gives the lines of the window's CSV export, in first-seen order. With byMonth set, every
// format shows what each month added to each slot (countsByMonth, one month for each of the
// options' months).
void WriteReport(const CommenterTable& table, const MonthCounts& countsByMonth,
                 const RankOptions& options, const ReportWriter& write);

}  // namespace zumie
