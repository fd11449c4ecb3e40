#include "tests/support/download_faults.h"

#include <cstdint>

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
// WinHTTP's watch judges the whole span, which the 64 bytes keep under the bar too.
void Stall(LoopbackServer& server) {
  const std::string page = SampleBytes(kFaultPage);
  server.RespondStalled(kPath, page.substr(0, 64), page.size());
}

// A server over TLS whose self-signed certificate does not verify, started when first needed and
// shared by every test of the process.
const LoopbackServer& UntrustedTlsServer() {
  static const LoopbackServer server(ZUMIE_SAMPLES_DIR, LoopbackServer::Transport::Tls);
  return server;
}

// Every request for the page gets this status; cause is its "HTTP N".
DownloadFault Status(const char* name, int status, const char* cause, bool final) {
  return {name,
          [status](LoopbackServer& s, const RefusingPort&) {
            s.RespondStatus(kPath, status);
            return s.PageAddress(kFaultPage);
          },
          1, cause, final};
}

}  // namespace

const std::vector<DownloadFault>& DownloadFaults() {
  static const std::vector<DownloadFault> faults = {
      // A client error will not change on a retry, except a time-out and a rate limit.
      Status("NotFound", 404, "HTTP 404", true),
      Status("Forbidden", 403, "HTTP 403", true),
      Status("RequestTimeout", 408, "HTTP 408", false),
      Status("TooManyRequests", 429, "HTTP 429", false),
      Status("ServerError", 500, "HTTP 500", false),
      {"ConnectionRefused",
       [](LoopbackServer&, const RefusingPort& r) { return r.BaseUrl() + kPath; }, 0,
       CauseOf("Failed to connect", "error 12029"), false},
      {"CutOffMidway",
       [](LoopbackServer& s, const RefusingPort&) {
         CutOff(s);
         return s.PageAddress(kFaultPage);
       },
       1, "bytes remaining", false},
      {"StalledBody",
       [](LoopbackServer& s, const RefusingPort&) {
         Stall(s);
         return s.PageAddress(kFaultPage);
       },
       1, "too slow", false, CauseOf("Operation timed out", "timed out after")},
      {"TricklingBody",
       [](LoopbackServer& s, const RefusingPort&) {
         s.RespondTrickle(kPath, kTrickleBytesPerSecond);
         return s.PageAddress(kFaultPage);
       },
       1, CauseOf("Operation timed out", "timed out after"), false},
      {"GzipBomb",
       [](LoopbackServer& s, const RefusingPort&) {
         s.RespondGzipBomb(kPath, std::uint64_t{1} << 30);
         return s.PageAddress(kFaultPage);
       },
       1, "larger than the limit of 64 MiB", true},
      {"RedirectToFile",
       [](LoopbackServer& s, const RefusingPort&) {
         s.RespondRedirect(kPath, "file:///etc/passwd");
         return s.PageAddress(kFaultPage);
       },
       1, "file", true},
      // The first request and each redirect followed before giving up.
      {"RedirectLoop",
       [](LoopbackServer& s, const RefusingPort&) {
         s.RespondRedirect(kPath, s.PageAddress(kFaultPage));
         return s.PageAddress(kFaultPage);
       },
       1 + static_cast<int>(ShortDownloadLimits().maxRedirects), "redirects", true},
      // The page moved to https on a host whose certificate does not verify. Windows names the
      // certificate's fault after WinHTTP's lead-in; Wine reports only a channel that failed.
      {"UntrustedCertificate",
       [](LoopbackServer& s, const RefusingPort&) {
         s.RespondRedirect(kPath, UntrustedTlsServer().PageAddress(kFaultPage));
         return s.PageAddress(kFaultPage);
       },
       1, CauseOf("certificate", "secure connection failed"), true},
  };
  return faults;
}

}  // namespace zumie::testing
