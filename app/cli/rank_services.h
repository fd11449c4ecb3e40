#pragma once

#include <functional>
#include <memory>

#include "app/cli/text_output.h"
#include "common/tick_clock.h"
#include "export/output_file.h"
#include "retrieval/download_limits.h"
#include "retrieval/downloader.h"

namespace zumie {

// What zumie-rank runs on, handed in by its main (or a test): the standard streams, the clock of
// its waits, the files it writes, its downloader and the interrupt signals.
struct RankServices {
  TextOutput& out;
  TextOutput& errors;
  // The waits between months and between tries.
  TickClock& clock;
  FileOpener& files;
  // The downloader of a run, made for the run's limits; it stops once `stopRequested` says so.
  std::function<std::unique_ptr<Downloader>(const DownloadLimits& limits,
                                            std::function<bool()> stopRequested)>
      makeDownloader;
  // The interrupt signal caught so far; 0 while none was.
  std::function<int()> caughtSignal;
};

}  // namespace zumie
