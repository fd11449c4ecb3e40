#include "retrieval/curl_downloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <stdexcept>

namespace zumie {
namespace {

constexpr char kSchemes[] = "http,https";
constexpr char kUserAgent[] = "zumie-comment-ranking/1.0";

void InitialiseCurlOnce() {
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK) throw std::runtime_error("libcurl cannot be initialised");
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

// Writes all of [data, data + size) to fd; false when the file takes less.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// libcurl's body callback: anything but the full count tells libcurl to abort.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* fd) {
  const std::size_t bytes = size * count;
  return WriteAll(*static_cast<int*>(fd), data, bytes) ? bytes : 0;
}

bool Transfer(CURL* easy, const std::string& address, int fd, const DownloadLimits& limits) {
  bool ok = curl_easy_setopt(easy, CURLOPT_URL, address.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kSchemes) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kSchemes) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                              static_cast<long>(limits.connectTimeout.count())) == CURLE_OK;
  ok = ok &&
       curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                              static_cast<long>(limits.lowSpeedTime.count())) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L) == CURLE_OK;
  // An empty list asks for every content encoding libcurl can undo, and undoes it.
  ok = ok && curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &fd) == CURLE_OK;
  return ok && curl_easy_perform(easy) == CURLE_OK;
}

}  // namespace

CurlDownloader::CurlDownloader(DownloadLimits limits) : limits_(limits) { InitialiseCurlOnce(); }

bool CurlDownloader::Download(const std::string& address, const std::filesystem::path& file) {
  Easy easy(curl_easy_init());
  if (!easy) return false;
  // Exclusive creation: an existing file is never replaced and a link is never followed.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool transferred = Transfer(easy.get(), address, fd, limits_);
  const bool closed = ::close(fd) == 0;
  if (transferred && closed) return true;
  ::unlink(file.c_str());
  return false;
}

}  // namespace zumie
