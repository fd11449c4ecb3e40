#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "aliases/alias_set.h"
#include "app/cli/console_window.h"
#include "app/cli/rank_fetch.h"
#include "app/cli/rank_options.h"
#include "app/cli/text_output.h"
#include "export/output_file.h"

namespace zumie {

// The files a run writes, opened before any fetch so that one that cannot be written is found
// first; nothing of them is in place until each is committed.
struct RankOutputs {
  std::unique_ptr<OutputFile> report;
  std::unique_ptr<OutputFile> chart;
};

// Opens the files the options name. A file that cannot be written is named on the console, and
// gives nothing.
std::optional<RankOutputs> OpenRankOutputs(const RankOptions& options, FileOpener& files,
                                           ConsoleWindow& console);

// Writes the ranking of the tallies (or the alias suggestions) to the report file or standard
// output, and the chart, and names the months that failed. The files are written only when every
// month came, or with --partial. Returns the exit status: 0, 1 when a month failed or an output
// could not be written, 128 + N when interrupt signal N stopped the writing (the files are then
// left as they were).
int WriteRankOutputs(const RankOptions& options, const AliasSet& aliases,
                     const RankTallies& tallies, RankOutputs& outputs, TextOutput& out,
                     ConsoleWindow& console, const std::function<int()>& caughtSignal);

// Ends a run stopped by interrupt signal N: says so on the console and gives 128 + N.
int StoppedBySignal(int signal, ConsoleWindow& console);

}  // namespace zumie
