#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "loopback/loopback_server.h"
#include "retrieval/download_limits.h"
#include "retrieval/downloader.h"

namespace zumie::testing {

using loopback::LoopbackServer;
using loopback::RefusingPort;

// The page the faults are set up on: the month 2005/12 of the loopback diary.
inline constexpr char kFaultPage[] = "zumie200512.html";

// Limits under which a stalled download is given up after about a second and any request after
// three. The speed is an average over the last seconds, so the bar is set above what the part sent
// before the stall adds.
inline DownloadLimits ShortDownloadLimits() {
  DownloadLimits limits;
  limits.connectTimeout = std::chrono::milliseconds(2000);
  limits.lowSpeedBytesPerSecond = 1000;
  limits.lowSpeedTime = std::chrono::seconds(1);
  // Two seconds beyond the low-speed bar's one (one was too few on a loaded machine), so that the
  // bar, not the limit on the whole request, ends a stalled body.
  limits.totalTimeout = std::chrono::milliseconds(3000);
  return limits;
}

// The rate of the trickling body: far above the low-speed bar of ShortDownloadLimits, so that only
// the limit on the whole request stops it, even when a loaded machine holds the server back for a
// while (at four times the bar, a pause of some tenths of a second let the bar stop it first).
inline constexpr std::size_t kTrickleBytesPerSecond = 64000;

// A piece of a cause as the platform's downloader words it: libcurl's, or WinHTTP's. WinHTTP's
// own errors end in their number, which holds whether or not Windows has words for them.
constexpr const char* CauseOf([[maybe_unused]] const char* curl,
                              [[maybe_unused]] const char* winhttp) {
#ifdef _WIN32
  return winhttp;
#else
  return curl;
#endif
}

// A way for the download of one page to fail so that no file arrives.
struct DownloadFault {
  const char* name;
  // Sets the fault up for kFaultPage and returns the address to download.
  std::function<std::string(LoopbackServer&, const RefusingPort&)> arrange;
  // How many requests for kFaultPage one download makes to the loopback server.
  int requestsPerDownload;
  // A piece of the cause that the failed download reports, as the platform's downloader words it.
  const char* cause;
  // Whether asking again would only repeat the answer, so that no restart follows.
  bool final;
  // The failure's code.
  FailureCause code;
  // The piece of the cause under zumie-rank's own low-speed bar with --timeout 3, where it
  // differs from `cause`.
  const char* causeWithTimeoutOnly = nullptr;
  // Why Wine's WinHTTP cannot show the fault, where it cannot: it takes a chunked body for whole
  // whatever its chunks, where Windows's checks them below the API.
  const char* unseenUnderWine = nullptr;
  // The wait that the server asks for in a Retry-After header, as of now, when it sends one.
  std::function<std::chrono::seconds()> retryAfter = nullptr;
  // A piece of the address that no message may show: its password.
  const char* secret = nullptr;
};

// Why the fault is not tried here, or nothing when it is.
std::optional<std::string> WhyNotTriedHere(const DownloadFault& fault);

inline void PrintTo(const DownloadFault& fault, std::ostream* os) { *os << fault.name; }

// The user and password of the addresses that carry them, "bob:s3cr3t", as Basic authentication
// sends them.
inline constexpr char kSecret[] = "s3cr3t";
inline constexpr char kBasicAuthorization[] = "Basic Ym9iOnMzY3IzdA==";

// The bytes compressed with gzip's wrapper, as a server sends them.
std::string Gzipped(std::string_view bytes);

// The address with the user "bob" and the password kSecret in it.
std::string WithPassword(const std::string& address);

// Every fault of the server and the connection, under ShortDownloadLimits: refused, a host no
// resolver knows, https to a plain server, client and server errors, a busy server that asks for
// a wait (in seconds: a few, the longest that is waited, more, more than can be counted; or until
// a date), cut off midway, stalled, trickling past the time limit, a gzip body that inflates past
// the size limit, headers past their limit, redirected to a file: address or in a loop,
// redirected to https where the certificate does not verify, an address with a password, and a
// redirect to another host that wants the password.
const std::vector<DownloadFault>& DownloadFaults();

}  // namespace zumie::testing
