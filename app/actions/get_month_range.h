#pragma once

#include <optional>

#include "app/actions/action_context.h"
#include "app/actions/month_outcome.h"

namespace zumie {

// Fetches every month from Text4 to Text5 of the year in Text3 in turn, writing each into Text2
// and running the get-comments action for it, 100 ms apart. Nothing is cleared: the months add
// up in one ranking. Returns what became of the last month fetched; nothing when none was.
std::optional<MonthOutcome> GetMonthRange(ActionContext& context);

}  // namespace zumie
