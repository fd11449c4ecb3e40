/*
 * Turns what happens to a page download over http or https into results and request headers that
 * do not depend on the platform. The failure builders each fix a cause, a message and whether
 * trying again is pointless. SchemeRefused vets an address, ConditionalHeaders writes the stored
 * validators into a request, and NotModifiedAnswer reads the 304 that may come back. Nothing here
 * keeps state between calls.
 */
#include <cctype>
#include <chrono>
#include <string>

#include "common/address_text.h"
#include "platform/translation.h"
#include "retrieval/http_downloader.h"
#include "retrieval/retry_after.h"

namespace zumie {

bool IsFinalHttpStatus(long status) {
  // 404 and 410 are final; 503 lies outside the range, and 408 and 429 may pass with time, so
  // those three can be tried again.
  return status >= 400 && status < 500 && status != 408 && status != 429;
}

DownloadResult HttpStatusFailure(long status, std::string_view retryAfter) {
  return {false, "HTTP " + std::to_string(status), IsFinalHttpStatus(status),
          ReadRetryAfter(retryAfter, std::chrono::system_clock::now()), FailureCause::HttpStatus};
}

DownloadResult PageTooLarge(std::uint64_t maxPageBytes) {
  // The shift drops any part of a MiB: a limit of 1,572,864 bytes is shown as 1.
  return DownloadResult::Failed(
      FailureCause::SizeLimit,
      ToUtf8(Tr("the page is larger than the limit of %s MiB",
                {DecimalText(static_cast<long long>(maxPageBytes >> 20))})),
      true);
}

DownloadResult HeadersTooLarge(std::uint32_t maxHeaderBytes) {
  return DownloadResult::Failed(
      FailureCause::SizeLimit,
      ToUtf8(Tr("the response's headers are larger than the limit of %s KiB",
                {DecimalText(static_cast<long long>(maxHeaderBytes >> 10))})),
      true);
}

DownloadResult DownloadTimedOut(const DownloadLimits& limits) {
  // Not final, unlike a size limit: the next try may be faster.
  return DownloadResult::Failed(
      FailureCause::TimeOut,
      ToUtf8(Tr("the download timed out after %s ms",
                {DecimalText(static_cast<long long>(limits.totalTimeout.count()))})),
      false);
}

DownloadResult TransferTooSlow(const DownloadLimits& limits) {
  return DownloadResult::Failed(
      FailureCause::TimeOut,
      ToUtf8(Tr("the transfer was too slow: fewer than %s bytes a second over %s s",
                {DecimalText(static_cast<long long>(limits.lowSpeedBytesPerSecond)),
                 DecimalText(static_cast<long long>(limits.lowSpeedTime.count()))})),
      false);
}

DownloadResult TooManyRedirects(long redirects) {
  return DownloadResult::Failed(FailureCause::RedirectRefused,
                                ToUtf8(Tr("gave up after %s redirects", {DecimalText(redirects)})),
                                true);
}

std::optional<DownloadResult> SchemeRefused(std::string_view address, bool redirected) {
  const std::size_t colon = address.find(':');
  // With no colon the scheme is empty, which matches neither name, so such an address is refused.
  std::string scheme(address.substr(0, colon == std::string_view::npos ? 0 : colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme == "http" || scheme == "https") return std::nullopt;
  return DownloadResult::Failed(
      redirected ? FailureCause::RedirectRefused : FailureCause::AddressRefused,
      ToUtf8(Tr("refused %s: only http and https addresses are downloaded",
                {FromUtf8(HidePassword(address))})),
      true);
}

std::string ThroughProxy(const std::string& cause, const std::string& proxy) {
  if (proxy.empty()) return cause;
  return ToUtf8(Tr("%s (through the proxy %s)", {FromUtf8(cause), FromUtf8(proxy)}));
}

namespace {

// Whether a validator can go in a header line as it is.
bool Sendable(std::string_view value) {
  if (value.empty()) return false;
  for (const char c : value) {
    // A CR or LF would end the header line early and start another. The cast lets bytes from 0x80
    // pass where char is signed.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string ConditionalHeaders(const Validators& stored) {
  std::string lines;
  // Each validator stands alone: an etag that cannot be sent does not hold back the date.
  if (Sendable(stored.etag)) lines += "If-None-Match: " + stored.etag + "\r\n";
  if (Sendable(stored.lastModified)) {
    lines += "If-Modified-Since: " + stored.lastModified + "\r\n";
  }
  return lines;
}

DownloadResult NotModifiedAnswer(bool asked, const Validators& stored) {
  if (!asked) {
    return DownloadResult::Failed(
        FailureCause::HttpStatus,
        ToUtf8(Tr("HTTP 304: the server says the page is unchanged, but no stored copy was named")),
        true);
  }
  DownloadResult unchanged(true);
  unchanged.notModified = true;
  // The answer carries the stored validators on, so the caller can ask with them next time.
  unchanged.validators = stored;
  return unchanged;
}

DownloadResult HttpDownloader::Download(const std::string& address, BodySink& sink) {
  // Empty validators give no conditional lines, so this is an unconditional request.
  return DownloadIfChanged(address, {}, sink);
}

DownloadResult DownloadStopped() {
  return DownloadResult::Failed(FailureCause::Interrupted, ToUtf8(Tr("the download was stopped")),
                                true);
}

}  // namespace zumie
