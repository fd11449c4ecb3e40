#pragma once

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace zumie::testing {

// Whether some download file in the folder has received bytes, within the deadline: the moment to
// stop a run of zumie-rank in the middle of its download.
inline bool DownloadUnderWay(const std::filesystem::path& tmpdir,
                             std::chrono::steady_clock::time_point deadline) {
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tmpdir, error)) {
      if (entry.path().filename() == "page.htm" &&
          std::filesystem::file_size(entry.path(), error) > 0) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace zumie::testing
