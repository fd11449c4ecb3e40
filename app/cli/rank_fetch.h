#pragma once

#include <vector>

#include "app/actions/fetch_month.h"
#include "app/actions/front_end_services.h"
#include "app/actions/person_comments.h"
#include "app/cli/console_window.h"
#include "app/cli/rank_options.h"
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
  // With --comments, the person's counted comments, month by month.
  std::vector<ListedComment> comments;
};

// Fetches every month of the run, the earlier period first, so that the months go oldest first,
// `--pause` apart by the clock; each failed month is named with its cause on the console, and so
// are a page's invalid bytes. Throws ShutdownRequested when an interrupt signal stops it.
// The months come through the services' month store, if any, as `storeMode` says; what became of a
// month's stored copy, when that is worth telling, is told on the console too.
// With `comments`, the comments of each month that had a page are gathered there.
RankTallies FetchRankMonths(const RankOptions& options, ConsoleWindow& console,
                            const FrontEndServices& services, StoreUse::Mode storeMode,
                            PersonComments* comments = nullptr);

}  // namespace zumie
