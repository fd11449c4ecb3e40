#pragma once

#include "app/actions/action_context.h"
#include "app/actions/fetch_month.h"
#include "app/actions/month_outcome.h"

namespace zumie {

// Fetches the month in Text2 from the CGI in Text1 (FetchMonth, reading the boxes afresh at each
// try) and adds its counts to the table, then rebuilds the list with most comments first. The
// five working buttons are disabled while it runs and enabled on every way out. A failure ends it
// without a message; the result says what became of the month.
MonthOutcome GetComments(ActionContext& context);

}  // namespace zumie
