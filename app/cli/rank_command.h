#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zumie {

// Runs zumie-rank: fetches and tallies every month asked for with the window's own actions, then
// writes the ranking. Returns the exit status: 0 when every month was fetched, 1 when some month
// could not be (the others are still ranked), 2 for bad arguments.
int RunRank(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors,
            bool errorsAreTerminal);

}  // namespace zumie
