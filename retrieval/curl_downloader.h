#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "retrieval/download_limits.h"
#include "retrieval/downloader.h"

namespace zumie {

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
