#pragma once

#include <string>
#include <vector>

#include "app/cli/rank_options.h"
#include "app/cli/text_output.h"
#include "common/tick_clock.h"

namespace zumie {

// Runs zumie-rank: fetches and tallies every month asked for with the window's own actions, then
// writes the ranking. Returns the exit status: 0 when every month was fetched, 1 when some month
// could not be (the others are still ranked), 2 for bad arguments, 128 + N when stopped by
// interrupt signal N. Its waits (between months, between tries) go by the clock.
int RunRank(const std::vector<std::string>& arguments, ArgumentEncoding encoding, TextOutput& out,
            TextOutput& errors, TickClock& clock);

}  // namespace zumie
