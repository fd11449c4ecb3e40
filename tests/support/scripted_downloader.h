#pragma once

#include <functional>
#include <string>
#include <vector>

#include "retrieval/downloader.h"
#include "tests/support/files.h"

namespace zumie::testing {

// Hands a fixed page over as the download, after running `during`, where the user could act while
// a real download waits for the server. The page is the sample diary's 2005/12 unless changed;
// with `cause` set, no page comes and the download fails for good with that cause.
class ScriptedDownloader final : public Downloader {
 public:
  DownloadResult Download(const std::string& address, BodySink& sink) override {
    addresses.push_back(address);
    if (during) during();
    if (!cause.empty()) return {false, cause, true};
    sink.Start("text/html");
    sink.Receive(page);
    return {true, "", false};
  }

  std::string page = SampleBytes("zumie200512.html");
  std::string cause;
  std::function<void()> during;
  std::vector<std::string> addresses;
};

}  // namespace zumie::testing
