#include <chrono>
#include <string>

#include "platform/translation.h"
#include "retrieval/http_downloader.h"
#include "retrieval/retry_after.h"

namespace zumie {

bool IsFinalHttpStatus(long status) {
  return status >= 400 && status < 500 && status != 408 && status != 429;
}

DownloadResult HttpStatusFailure(long status, std::string_view retryAfter) {
  return {false, "HTTP " + std::to_string(status), IsFinalHttpStatus(status),
          ReadRetryAfter(retryAfter, std::chrono::system_clock::now()), FailureCause::HttpStatus};
}

DownloadResult PageTooLarge(std::uint64_t maxPageBytes) {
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

std::string ThroughProxy(const std::string& cause, const std::string& proxy) {
  if (proxy.empty()) return cause;
  return ToUtf8(Tr("%s (through the proxy %s)", {FromUtf8(cause), FromUtf8(proxy)}));
}

DownloadResult DownloadStopped() {
  return DownloadResult::Failed(FailureCause::Interrupted, ToUtf8(Tr("the download was stopped")),
                                true);
}

}  // namespace zumie
