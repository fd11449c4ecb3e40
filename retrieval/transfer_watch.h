#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

#include "retrieval/download_limits.h"
#include "retrieval/http_downloader.h"

namespace zumie {

// What ends a download while it waits on the server: a stop asked for, the time limit of the
// whole download, and a request that receives less than the low-speed bar over its span.
class TransferWatch {
 public:
  // Starts the clock of the whole download.
  TransferWatch(const DownloadLimits& limits, const std::function<bool()>& stopRequested);

  // A new request begins: its speed is not judged until its response's headers have come (the
  // connection, a first TLS handshake and the wait for the headers have their own limits).
  void StartRequest();
  // The response's body begins: its speed is measured from now.
  void StartBody();
  // Counts bytes received from the server.
  void Received(std::uint64_t bytes) { received_ += bytes; }
  // Throws DownloadFailure when the download is to end now.
  void Check();
  const DownloadLimits& Limits() const { return limits_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Sample {
    Clock::time_point time;
    std::uint64_t received;
  };

  bool TooSlow(Clock::time_point now);

  const DownloadLimits& limits_;
  const std::function<bool()>& stopRequested_;
  const Clock::time_point deadline_;
  std::uint64_t received_ = 0;
  // What had been received when, oldest first, reaching back one span of the low-speed bar;
  // empty while no body is under way.
  std::deque<Sample> samples_;
};

}  // namespace zumie
