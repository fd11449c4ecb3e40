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

std::string ThroughProxy(const std::string& cause, const std::string& proxy) {
  if (proxy.empty()) return cause;
  return ToUtf8(Tr("%s (through the proxy %s)", {FromUtf8(cause), FromUtf8(proxy)}));
}

DownloadResult DownloadStopped() {
  return DownloadResult::Failed(FailureCause::Interrupted, ToUtf8(Tr("the download was stopped")),
                                true);
}

}  // namespace zumie
