#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "loopback/loopback_server.h"
#include "retrieval/http_downloader.h"
#include "tests/support/download_faults.h"
#include "tests/support/files.h"

namespace zumie::testing {

// Keeps what a download hands over.
class RecordingSink final : public BodySink {
 public:
  void Start(std::string_view type) override {
    ++starts;
    contentType = type;
  }
  void Receive(std::string_view bytes) override { body.append(bytes); }

  int starts = 0;
  std::string contentType;
  std::string body;
};

// The platform's downloader under ShortDownloadLimits and a loopback server.
class DownloaderTest : public ::testing::Test {
 protected:
  static constexpr char kPage[] = "zumie200512.html";

  loopback::LoopbackServer server_;
  HttpDownloader downloader_{ShortDownloadLimits()};
  RecordingSink sink_;
};

}  // namespace zumie::testing
