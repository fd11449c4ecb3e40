#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "retrieval/download_limits.h"
#include "retrieval/downloader.h"

namespace zumie {

// Downloads over http and https with WinHTTP, following redirects itself: to http and https only,
// never from https to http. TLS certificates are verified and the system's proxy settings apply.
// A gzip body is inflated here, so the size limit counts the page as it will be read. A response
// with a status of 400 or more is a failure. A failed download leaves no file.
class WinHttpDownloader final : public Downloader {
 public:
  // stopRequested, when given, is asked while the transfer runs, at least every 50 ms; once it
  // answers true the transfer is abandoned.
  explicit WinHttpDownloader(DownloadLimits limits = {}, std::function<bool()> stopRequested = {});

  DownloadResult Download(const std::string& address, const std::filesystem::path& file) override;

 private:
  DownloadLimits limits_;
  std::function<bool()> stopRequested_;
};

}  // namespace zumie
