#pragma once

#include "app/actions/action_context.h"

namespace zumie {

// Fetches the month in Text2 from the CGI in Text1 and tallies it. The five working buttons are
// disabled while it runs and enabled on every way out; a failure ends it silently.
void GetComments(ActionContext& context);

}  // namespace zumie
