#pragma once

#include "app/cli/rank_services.h"
#include "export/output_file.h"

namespace zumie {

// zumie-rank's services of the system: the replacing file opener, the HTTP downloader and the
// process's interrupt signals, over the streams and the clock given.
class SystemRankServices {
 public:
  SystemRankServices(TextOutput& out, TextOutput& errors, TickClock& clock);
  SystemRankServices(const SystemRankServices&) = delete;
  SystemRankServices& operator=(const SystemRankServices&) = delete;

  RankServices& Services() { return services_; }

 private:
  ReplacingFileOpener files_;
  RankServices services_;
};

}  // namespace zumie
