#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "loopback/loopback_server.h"
#include "retrieval/platform_downloader.h"
#include "tests/support/download_faults.h"
#include "tests/support/files.h"

namespace zumie::testing {

// The platform's downloader under ShortDownloadLimits, a loopback server, and a folder for the
// page file.
class DownloaderTest : public ::testing::Test {
 protected:
  static constexpr char kPage[] = "zumie200512.html";

  std::filesystem::path File() const { return folder_.Path() / "page.htm"; }

  ScopedTempDir folder_;
  loopback::LoopbackServer server_;
  PlatformDownloader downloader_{ShortDownloadLimits()};
};

}  // namespace zumie::testing
