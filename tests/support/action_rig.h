#pragma once

#include "app/actions/front_end_services.h"
#include "common/tick_clock.h"
#include "export/output_file.h"
#include "loopback/loopback_server.h"
#include "retrieval/http_downloader.h"
#include "tally/commenter_table.h"
#include "tests/support/fake_window.h"
#include "tests/support/files.h"

namespace zumie::testing {

// GetComments against a real loopback server, with a fake window and real files: Text1 names the
// server's diary CGI.
struct ActionRig {
  explicit ActionRig(DownloadLimits limits = {});
  ActionRig(const ActionRig&) = delete;
  ActionRig& operator=(const ActionRig&) = delete;

  loopback::LoopbackServer server;
  FakeWindow window;
  InstantTickClock clock;
  CommenterTable table;
  HttpDownloader downloader;
  ReplacingFileOpener files;
  FrontEndServices services{clock, downloader, files};
};

}  // namespace zumie::testing
