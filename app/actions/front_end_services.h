#pragma once

#include "common/tick_clock.h"
#include "export/output_file.h"
#include "retrieval/downloader.h"
#include "store/month_store.h"

namespace zumie {

// The platform's services a front end hands down to its actions, filled once where it starts: a
// window's main, or zumie-rank once a run's options are read. Each lower room takes only the part
// it uses.
struct FrontEndServices {
  // The waits between tries and between months, and the paced reading of a window.
  TickClock& clock;
  Downloader& downloader;
  // The user's files: setting.csv, the chart's images, zumie-rank's outputs.
  FileOpener& files;
  // The month store that the fetches ask before the server, if any.
  MonthStore* store = nullptr;
};

}  // namespace zumie
