#include "retrieval/curl_downloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "common/write_all.h"

namespace zumie {
namespace {

constexpr char kSchemes[] = "http,https";
constexpr char kUserAgent[] = "zumie-comment-ranking/1.0";
constexpr long kReceiveBufferBytes = 512L * 1024;

void InitialiseCurlOnce() {
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK) throw std::runtime_error("libcurl cannot be initialised");
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

// Where the body goes, and what stopped it.
struct Transfer {
  int fd = -1;
  std::uint64_t written = 0;
  std::uint64_t maxBytes = 0;
  bool overLimit = false;
  const std::function<bool()>& stopRequested;
  bool stopped = false;
};

// libcurl's body callback, given the bytes after decompression: anything but the full count tells
// libcurl to abort.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* context) {
  Transfer& transfer = *static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  if (bytes > transfer.maxBytes - transfer.written) {
    transfer.overLimit = true;
    return 0;
  }
  transfer.written += bytes;
  return WriteAll(transfer.fd, std::string_view(data, bytes)) ? bytes : 0;
}

// libcurl's progress callback, called often while the transfer runs, also while it waits.
int CheckStop(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer& transfer = *static_cast<Transfer*>(context);
  if (transfer.stopRequested && transfer.stopRequested()) {
    transfer.stopped = true;
    return 1;
  }
  return 0;
}

CURLcode Configure(CURL* easy, const std::string& address, Transfer& transfer,
                   const DownloadLimits& limits) {
  const auto set = [easy](CURLoption option, auto value) {
    return curl_easy_setopt(easy, option, value);
  };
  CURLcode code = set(CURLOPT_URL, address.c_str());
  if (code == CURLE_OK) code = set(CURLOPT_PROTOCOLS_STR, kSchemes);
  if (code == CURLE_OK) code = set(CURLOPT_REDIR_PROTOCOLS_STR, kSchemes);
  if (code == CURLE_OK) code = set(CURLOPT_FOLLOWLOCATION, 1L);
  if (code == CURLE_OK) code = set(CURLOPT_MAXREDIRS, limits.maxRedirects);
  if (code == CURLE_OK) {
    code = set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
  }
  if (code == CURLE_OK)
    code = set(CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
  if (code == CURLE_OK) code = set(CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
  if (code == CURLE_OK) {
    code = set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedTime.count()));
  }
  if (code == CURLE_OK) code = set(CURLOPT_NOSIGNAL, 1L);
  if (code == CURLE_OK) code = set(CURLOPT_FAILONERROR, 1L);
  // An empty list asks for every content encoding libcurl can undo, and undoes it.
  if (code == CURLE_OK) code = set(CURLOPT_ACCEPT_ENCODING, "");
  if (code == CURLE_OK) code = set(CURLOPT_USERAGENT, kUserAgent);
  // Large reads: a 16 KiB buffer makes a system call of each read and each write of a large page.
  if (code == CURLE_OK) code = set(CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  if (code == CURLE_OK) code = set(CURLOPT_WRITEFUNCTION, WriteBody);
  if (code == CURLE_OK) code = set(CURLOPT_WRITEDATA, &transfer);
  if (code == CURLE_OK) code = set(CURLOPT_XFERINFOFUNCTION, CheckStop);
  if (code == CURLE_OK) code = set(CURLOPT_XFERINFODATA, &transfer);
  if (code == CURLE_OK) code = set(CURLOPT_NOPROGRESS, 0L);
  return code;
}

// Whether a failure is an answer that another request would only repeat.
bool IsFinal(CURLcode code, long status) {
  switch (code) {
    case CURLE_HTTP_RETURNED_ERROR:
      return status >= 400 && status < 500 && status != 408 && status != 429;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_PEER_FAILED_VERIFICATION:
      return true;
    default:
      return false;
  }
}

// The failure of a transfer that ended with code, in words.
DownloadResult Failure(CURL* easy, CURLcode code, const Transfer& transfer,
                       const DownloadLimits& limits, const char* errorText) {
  if (transfer.overLimit) {
    return {false,
            "the page is larger than the limit of " + std::to_string(limits.maxPageBytes >> 20) +
                " MiB",
            true};
  }
  if (transfer.stopped) return {false, "the download was stopped", true};
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  if (code == CURLE_HTTP_RETURNED_ERROR) {
    return {false, "HTTP " + std::to_string(status), IsFinal(code, status)};
  }
  const std::string cause = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
  return {false, cause, IsFinal(code, status)};
}

}  // namespace

CurlDownloader::CurlDownloader(DownloadLimits limits, std::function<bool()> stopRequested)
    : limits_(limits), stopRequested_(std::move(stopRequested)) {
  InitialiseCurlOnce();
}

DownloadResult CurlDownloader::Download(const std::string& address,
                                        const std::filesystem::path& file) {
  Easy easy(curl_easy_init());
  if (!easy) return {false, "libcurl cannot start a transfer", false};
  // Exclusive creation: an existing file is never replaced and a link is never followed.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    return {false, "cannot create " + file.string() + ": " + std::strerror(errno), false};
  }
  Transfer transfer{fd, 0, limits_.maxPageBytes, false, stopRequested_, false};
  char errorText[CURL_ERROR_SIZE] = {};
  CURLcode code = curl_easy_setopt(easy.get(), CURLOPT_ERRORBUFFER, errorText);
  if (code == CURLE_OK) code = Configure(easy.get(), address, transfer, limits_);
  if (code == CURLE_OK) code = curl_easy_perform(easy.get());
  const int closeError = ::close(fd) == 0 ? 0 : errno;
  if (code == CURLE_OK && closeError == 0) return {true, "", false};
  ::unlink(file.c_str());
  if (code == CURLE_OK) {
    return {false, "cannot write " + file.string() + ": " + std::strerror(closeError), false};
  }
  return Failure(easy.get(), code, transfer, limits_, errorText);
}

}  // namespace zumie
