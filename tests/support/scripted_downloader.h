#pragma once

#include <functional>
#include <string>
#include <vector>

#include "retrieval/downloader.h"
#include "tests/support/files.h"

namespace zumie::testing {

// Hands a fixed page over as the download, after running `during`, where the user could act while
// a real download waits for the server. The page is the sample diary's 2005/12 unless changed;
// with `cause` set, no page comes and the download fails for good with that cause. The page has
// `validators`; a request that names them is answered as unchanged, with no page.
class ScriptedDownloader final : public Downloader {
 public:
  DownloadResult Download(const std::string& address, BodySink& sink) override {
    addresses.push_back(address);
    if (during) during();
    if (!cause.empty()) return {false, cause, true};
    sink.Start("text/html");
    sink.Receive(page);
    DownloadResult arrived(true);
    arrived.validators = validators;
    return arrived;
  }
  DownloadResult DownloadIfChanged(const std::string& address, const Validators& stored,
                                   BodySink& sink) override {
    if (validators.Empty() || stored != validators) return Download(address, sink);
    addresses.push_back(address);
    ++unchangedAnswers;
    DownloadResult unchanged(true);
    unchanged.notModified = true;
    unchanged.validators = stored;
    return unchanged;
  }

  std::string page = SampleBytes("zumie200512.html");
  std::string cause;
  std::function<void()> during;
  std::vector<std::string> addresses;
  Validators validators;
  int unchangedAnswers = 0;
};

}  // namespace zumie::testing
