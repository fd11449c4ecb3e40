#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "retrieval/curl_downloader.h"
#include "tests/support/loopback_server.h"

namespace zumie::testing {

// The page the faults are set up on: the month 2005/12 of the loopback diary.
inline constexpr char kFaultPage[] = "zumie200512.html";

// Limits under which a stalled download is given up after about a second. The speed is an
// average over the last seconds, so the bar is set above what the part sent before the stall adds.
inline DownloadLimits ShortDownloadLimits() {
  DownloadLimits limits;
  limits.connectTimeout = std::chrono::milliseconds(2000);
  limits.lowSpeedBytesPerSecond = 1000;
  limits.lowSpeedTime = std::chrono::seconds(1);
  return limits;
}

// A way for the download of one page to fail so that no file arrives.
struct DownloadFault {
  const char* name;
  // Sets the fault up for kFaultPage and returns the address to download.
  std::function<std::string(LoopbackServer&, const RefusingPort&)> arrange;
  // How many requests for kFaultPage one download makes to the loopback server.
  int requestsPerDownload;
};

inline void PrintTo(const DownloadFault& fault, std::ostream* os) { *os << fault.name; }

// Every fault of the server and the connection: refused, 404, 500, cut off midway, stalled
// (given up under ShortDownloadLimits), redirected to a file: address, redirected in a loop.
const std::vector<DownloadFault>& DownloadFaults();

}  // namespace zumie::testing
