#pragma once

#include <vector>

#include "app/cli/console_window.h"
#include "app/cli/rank_options.h"
#include "retrieval/fetch_month_page.h"
#include "tally/commenter_table.h"
#include "tally/month_counts.h"

namespace zumie {

// What the months of a run came to: the tallies of the months asked for and of the earlier
// period, what each month added (for --by-month only) and the months that failed.
struct RankTallies {
  CommenterTable table;
  CommenterTable earlier;
  MonthCounts countsByMonth;
  std::vector<Text> failedMonths;
};

// Fetches every month of the run, the earlier period first, so that the months go oldest first,
// `--pause` apart by the clock; each failed month is named with its cause on the console, and so
// are a page's invalid bytes. Throws ShutdownRequested when an interrupt signal stops it.
RankTallies FetchRankMonths(const RankOptions& options, ConsoleWindow& console,
                            FetchServices& retrieval, TickClock& clock);

}  // namespace zumie
