#pragma once

#include "app/actions/fetch_month.h"
#include "app/actions/front_end_services.h"
#include "app/actions/month_outcome.h"
#include "app/actions/window_interface.h"
#include "report/shown_ranking.h"
#include "tally/commenter_table.h"

namespace zumie {

// Fetches the month in Text2 from the CGI in Text1 (FetchMonth, reading the boxes afresh at each
// try) and adds its counts to the table, then rebuilds the list with most comments first. The
// five working buttons are disabled while it runs and enabled on every way out. A failure ends it
// without a message; the result says what became of the month. The list shows `shown`, made anew
// from the table, or the table itself when there is none. The month store is asked if changed.
MonthOutcome GetComments(WindowInterface& window, CommenterTable& table,
                         const FrontEndServices& services, ShownRanking* shown = nullptr);

}  // namespace zumie
