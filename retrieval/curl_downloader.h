#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "retrieval/downloader.h"

namespace zumie {

// How long a download may take to connect and how slow it may get before it is given up.
struct DownloadLimits {
  std::chrono::milliseconds connectTimeout{30'000};
  // A download slower than lowSpeedBytesPerSecond for lowSpeedTime is aborted. libcurl takes the
  // speed as an average over the last few seconds.
  long lowSpeedBytesPerSecond = 1;
  std::chrono::seconds lowSpeedTime{60};
  long maxRedirects = 10;
};

// Downloads over http and https (redirects too, to those schemes only) with libcurl. TLS
// certificates are verified and the environment's proxy settings apply. A response with a status
// of 400 or more is a failure. A failed download leaves no file.
class CurlDownloader final : public Downloader {
 public:
  explicit CurlDownloader(DownloadLimits limits = {});

  bool Download(const std::string& address, const std::filesystem::path& file) override;

 private:
  DownloadLimits limits_;
};

}  // namespace zumie
