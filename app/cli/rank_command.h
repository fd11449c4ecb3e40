#pragma once

#include <string>
#include <variant>
#include <vector>

#include "app/cli/rank_options.h"
#include "app/cli/rank_services.h"
#include "app/cli/text_output.h"

namespace zumie {

// The first step of a run: the options of the arguments, or the exit status when the arguments
// end the run there (0 after --help or --version, written to `out`; 2 after a usage error,
// written to `errors`).
std::variant<RankOptions, int> ParseRankArguments(const std::vector<std::string>& arguments,
                                                  ArgumentEncoding encoding, TextOutput& out,
                                                  TextOutput& errors);

// Runs zumie-rank in three steps: parses the arguments (ParseRankArguments), fetches every month
// (FetchRankMonths), then writes the ranking (WriteRankOutputs). Returns the exit status: 0 when
// every month was fetched, 1 when some month could not be (the others are still ranked), 2 for
// bad arguments, 128 + N when stopped by interrupt signal N.
int RunRank(const std::vector<std::string>& arguments, ArgumentEncoding encoding,
            RankServices& services);

}  // namespace zumie
