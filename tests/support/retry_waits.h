#pragma once

#include <algorithm>
#include <cstdint>

#include "app/actions/get_comments.h"
#include "tests/support/download_faults.h"

namespace zumie::testing {

// How the action ends a month whose download fails with the fault.
struct RetryPlan {
  // The fetches it makes: one when asking again would only repeat the answer or the server asks
  // for more than the longest wait, else as many as the restart bound allows.
  int fetches;
  // The time it waits between them, as an instant clock counts it: 1, 2 and 4 seconds, each
  // lengthened to what the server asks for. Each wait lasts up to a tick beyond.
  std::uint32_t waitedMs;
  // A piece of the cause beyond the downloader's own.
  const char* causeAdded;
};

inline RetryPlan RetryPlanOf(const DownloadFault& fault) {
  if (fault.retryAfter && fault.retryAfter() > kLongestRetryAfter) {
    return {1, 0, "before another try, longer than 60 s"};
  }
  if (fault.final) return {1, 0, ""};
  std::uint32_t waited = 0;
  for (const std::int32_t wait : kRetryWaitsMs) {
    const std::int64_t asked = fault.retryAfter ? fault.retryAfter().count() * 1000 : 0;
    waited += static_cast<std::uint32_t>(std::max<std::int64_t>(wait, asked));
  }
  return {1 + kMaxRestarts, waited, ""};
}

}  // namespace zumie::testing
