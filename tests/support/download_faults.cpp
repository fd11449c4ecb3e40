#include "tests/support/download_faults.h"

#include "tests/support/files.h"

namespace zumie::testing {
namespace {

const std::string kPath = LoopbackServer::PagePath(kFaultPage);

// The first 900 bytes of the real page, with the whole page's length announced.
void CutOff(LoopbackServer& server) {
  const std::string page = SampleBytes(kFaultPage);
  server.RespondCutOff(kPath, page.substr(0, 900), page.size());
}

// The first 64 bytes of the real page, then nothing. libcurl samples the speed at each turn of the
// second, so the first span may be short: the fewer bytes it holds, the more surely the speed is
// under the bar at once and the download is given up after one second rather than two or three.
void Stall(LoopbackServer& server) {
  const std::string page = SampleBytes(kFaultPage);
  server.RespondStalled(kPath, page.substr(0, 64), page.size());
}

}  // namespace

const std::vector<DownloadFault>& DownloadFaults() {
  static const std::vector<DownloadFault> faults = {
      {"NotFound",
       [](LoopbackServer& s, const RefusingPort&) {
         s.RespondStatus(kPath, 404);
         return s.PageAddress(kFaultPage);
       },
       1},
      {"ServerError",
       [](LoopbackServer& s, const RefusingPort&) {
         s.RespondStatus(kPath, 500);
         return s.PageAddress(kFaultPage);
       },
       1},
      {"ConnectionRefused",
       [](LoopbackServer&, const RefusingPort& r) { return r.BaseUrl() + kPath; }, 0},
      {"CutOffMidway",
       [](LoopbackServer& s, const RefusingPort&) {
         CutOff(s);
         return s.PageAddress(kFaultPage);
       },
       1},
      {"StalledBody",
       [](LoopbackServer& s, const RefusingPort&) {
         Stall(s);
         return s.PageAddress(kFaultPage);
       },
       1},
      {"RedirectToFile",
       [](LoopbackServer& s, const RefusingPort&) {
         s.RespondRedirect(kPath, "file:///etc/passwd");
         return s.PageAddress(kFaultPage);
       },
       1},
      // The first request and each redirect followed under ShortDownloadLimits before giving up.
      {"RedirectLoop",
       [](LoopbackServer& s, const RefusingPort&) {
         s.RespondRedirect(kPath, s.PageAddress(kFaultPage));
         return s.PageAddress(kFaultPage);
       },
       1 + static_cast<int>(ShortDownloadLimits().maxRedirects)},
  };
  return faults;
}

}  // namespace zumie::testing
