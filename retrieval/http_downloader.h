#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "retrieval/download_limits.h"
#include "retrieval/downloader.h"

namespace zumie {

// Downloads over http and https (redirects too, to those schemes only, never from https to http)
// with the platform's HTTP service: libcurl on Linux (curl_downloader.cpp), WinHTTP on Windows
// (winhttp_downloader.cpp); the build picks one, and http_downloader.cpp holds what they share.
// TLS certificates are verified and the platform's proxy settings apply. The body goes through a
// BodyDecoder, so that a page is whole or the download fails. A response with a status of 400 or
// more is a failure.
class HttpDownloader final : public Downloader {
 public:
  // stopRequested, when given, is asked while the transfer runs, at least every 50 ms; once it
  // answers true the transfer is abandoned.
  explicit HttpDownloader(DownloadLimits limits = {}, std::function<bool()> stopRequested = {});

  DownloadResult Download(const std::string& address, BodySink& sink) override;
  // Sends the stored validators as If-None-Match and If-Modified-Since (those that can be sent:
  // a value with a control character is left out); a 304 answer is a success with no body.
  DownloadResult DownloadIfChanged(const std::string& address, const Validators& stored,
                                   BodySink& sink) override;

 private:
  DownloadLimits limits_;
  std::function<bool()> stopRequested_;
};

// Where the downloader reads the netrc file that gives a user and password the address lacks, as
// the user would name it: "~/.netrc" (libcurl) or "%USERPROFILE%\\_netrc" (WinHTTP).
std::string_view NetrcPlace();

// Thrown inside a downloader when a download is given up; Download returns its result.
struct DownloadFailure {
  DownloadResult result;
};

// Whether an HTTP error status will not change on a retry: a client error, except a time-out and
// a rate limit.
bool IsFinalHttpStatus(long status);

// The failure of a download whose status was 400 or more: "HTTP N", with the wait its Retry-After
// header asks for, read as of now (empty when it sent none).
DownloadResult HttpStatusFailure(long status, std::string_view retryAfter = {});

// The failure of a page past the size limit.
DownloadResult PageTooLarge(std::uint64_t maxPageBytes);

// The failure of a response whose headers are larger than the limit.
DownloadResult HeadersTooLarge(std::uint32_t maxHeaderBytes);

// The failures of a download that took longer than its limit, and of one slower than the low-speed
// bar over its span.
DownloadResult DownloadTimedOut(const DownloadLimits& limits);
DownloadResult TransferTooSlow(const DownloadLimits& limits);

// The failure of a download that met more redirects than it follows.
DownloadResult TooManyRedirects(long redirects);

// The failure of an address that is not http or https (file:, or one with no scheme at all), met
// first or after a redirect; nothing for an http or https address.
std::optional<DownloadResult> SchemeRefused(std::string_view address, bool redirected);

// The cause of a failure on the way through a proxy, naming the proxy, which may be the one at
// fault; the cause as it is when no proxy was used (proxy empty).
std::string ThroughProxy(const std::string& cause, const std::string& proxy);

// The header lines of a conditional request for a page of these validators (RFC 9110, 13.1.2 and
// 13.1.3), each ending in CR LF; none for a validator that is empty or holds a control character,
// which no server sent and no header may carry.
std::string ConditionalHeaders(const Validators& stored);

// What a 304 Not Modified means: the stored copy is the page, when the request named it (its
// conditional headers were sent); otherwise a failure, as there is no copy to count.
DownloadResult NotModifiedAnswer(bool asked, const Validators& stored);

// The failure of a download that the user stopped.
DownloadResult DownloadStopped();

}  // namespace zumie
