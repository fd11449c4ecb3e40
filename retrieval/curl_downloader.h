#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "retrieval/downloader.h"

namespace zumie {

// How long a download may take and how large the page may get before it is given up.
struct DownloadLimits {
  std::chrono::milliseconds connectTimeout{30'000};
  // A download slower than lowSpeedBytesPerSecond for lowSpeedTime is aborted. libcurl takes the
  // speed as an average over the last few seconds.
  long lowSpeedBytesPerSecond = 1;
  std::chrono::seconds lowSpeedTime{60};
  long maxRedirects = 10;
  // The whole request, redirects included, is given up after this long.
  std::chrono::milliseconds totalTimeout{300'000};
  // The page may hold at most this many bytes, counted after any content encoding is undone.
  std::uint64_t maxPageBytes = std::uint64_t{64} << 20;
};

// Downloads over http and https (redirects too, to those schemes only) with libcurl. TLS
// certificates are verified and the environment's proxy settings apply. A response with a status
// of 400 or more is a failure. A failed download leaves no file.
class CurlDownloader final : public Downloader {
 public:
  // stopRequested, when given, is asked while the transfer runs; once it answers true the
  // transfer is abandoned.
  explicit CurlDownloader(DownloadLimits limits = {}, std::function<bool()> stopRequested = {});

  DownloadResult Download(const std::string& address, const std::filesystem::path& file) override;

 private:
  DownloadLimits limits_;
  std::function<bool()> stopRequested_;
};

}  // namespace zumie
