#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "loopback/loopback_server.h"

namespace zumie::testing {

// Whether the server has been asked for the path within the deadline, and has then had a moment
// to send some of its answer: the moment to stop a run of zumie-rank in the middle of its
// download.
inline bool DownloadUnderWay(const loopback::LoopbackServer& server, const std::string& path,
                             std::chrono::steady_clock::time_point deadline) {
  while (std::chrono::steady_clock::now() < deadline) {
    if (server.RequestCount(path) > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace zumie::testing
