#pragma once

#include "app/actions/action_context.h"

namespace zumie {

// Fetches every month from Text4 to Text5 of the year in Text3 in turn, writing each into Text2
// and running the get-comments action for it, 100 ms apart. Nothing is cleared: the months add
// up in one ranking.
void GetMonthRange(ActionContext& context);

}  // namespace zumie
