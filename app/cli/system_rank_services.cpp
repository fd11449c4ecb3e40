/*
 * Fills RankServices with the given streams and clock, the object's own file opener, and functions
 * that make an HTTP downloader or read the caught signal.
 */
#include "app/cli/system_rank_services.h"

#include <utility>

#include "platform/interrupt_signals.h"
#include "retrieval/http_downloader.h"

namespace zumie {

// services_ refers to files_ inside this same object, which is why it cannot be copied.
SystemRankServices::SystemRankServices(TextOutput& out, TextOutput& errors, TickClock& clock)
    : services_{out,
                errors,
                clock,
                files_,
                [](const DownloadLimits& limits, std::function<bool()> stopRequested) {
                  return std::make_unique<HttpDownloader>(limits, std::move(stopRequested));
                },
                [] { return CaughtInterruptSignal(); }} {}

}  // namespace zumie
