#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/cli/rank_options.h"
#include "common/text.h"
#include "tally/commenter_table.h"

namespace zumie {

// Takes each piece of a report in turn; throws to stop the report.
using ReportWriter = std::function<void(const Text& piece)>;

// Writes the ranking of the table in the asked format, in pieces of whole lines, straight from the
// table's records: most comments first and ties in first-seen order, without the excluded names.
// Csv gives the lines of the window's CSV export, in first-seen order. countsByMonth[m][slot] is
// what month m added to the slot; with byMonth set, every format shows it.
void WriteReport(const CommenterTable& table,
                 const std::vector<std::vector<std::int32_t>>& countsByMonth,
                 const RankOptions& options, const ReportWriter& write);

}  // namespace zumie
