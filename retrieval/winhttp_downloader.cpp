#include "retrieval/winhttp_downloader.h"

#include <windows.h>

#include <shlwapi.h>
#include <winhttp.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "common/path_text.h"
#include "common/wide_text.h"
#include "common/write_all.h"
#include "retrieval/gzip_inflater.h"
#include "retrieval/transfer_watch.h"
#include "retrieval/winhttp_request.h"

namespace zumie {
namespace {

constexpr wchar_t kUserAgent[] = L"zumie-comment-ranking/1.0";
// The one content encoding that the downloader undoes itself.
constexpr wchar_t kRequestHeaders[] = L"Accept-Encoding: gzip\r\n";

// The file the page is downloaded into: created exclusively, never through a link, and removed
// again unless the download keeps it.
class PageFile {
 public:
  explicit PageFile(const std::filesystem::path& path)
      : path_(path),
        handle_(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)) {
    if (handle_ == INVALID_HANDLE_VALUE) {
      throw DownloadFailure{
          {false, "cannot create " + Utf8Path(path_) + ": " + ErrorText(GetLastError()), false}};
    }
  }
  ~PageFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!kept_) DeleteFileW(path_.c_str());
  }
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  void Write(std::string_view bytes) {
    if (!WriteAll(handle_, bytes)) WriteFailed();
  }

  // Closes the file and keeps it.
  void Keep() {
    const BOOL closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    if (!closed) WriteFailed();
    kept_ = true;
  }

 private:
  [[noreturn]] void WriteFailed() const {
    throw DownloadFailure{
        {false, "cannot write " + Utf8Path(path_) + ": " + ErrorText(GetLastError()), false}};
  }

  std::filesystem::path path_;
  HANDLE handle_;
  bool kept_ = false;
};

struct InternetDeleter {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Session = std::unique_ptr<void, InternetDeleter>;

int Milliseconds(std::chrono::milliseconds duration) {
  return static_cast<int>(std::min<std::chrono::milliseconds::rep>(duration.count(), INT_MAX));
}

// A session for asynchronous requests through the system's proxy settings.
Session OpenSession(const DownloadLimits& limits) {
  Session session(WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
  if (!session) throw WinHttpFailure(GetLastError());
  // Sending and receiving are bounded by the watch, which knows the whole download's deadline.
  const int connect = Milliseconds(limits.connectTimeout);
  const int total = Milliseconds(limits.totalTimeout);
  // The response's headers must come within the span of the low-speed bar.
  DWORD headers = static_cast<DWORD>(Milliseconds(limits.lowSpeedTime));
  if (!WinHttpSetTimeouts(session.get(), connect, connect, total, total) ||
      !WinHttpSetOption(session.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headers,
                        sizeof headers)) {
    throw WinHttpFailure(GetLastError());
  }
  return session;
}

std::wstring Lowercase(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

// The scheme of an address in lowercase, or nothing when it names none.
std::wstring SchemeOf(const std::wstring& address) {
  const std::size_t colon = address.find(L':');
  return colon == std::wstring::npos ? std::wstring() : Lowercase(address.substr(0, colon));
}

// Where a request for an http or https address goes.
RequestTarget TargetOf(const std::wstring& address) {
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(address.c_str(), static_cast<DWORD>(address.size()), 0, &parts)) {
    throw WinHttpFailure(GetLastError());
  }
  // An address with no host, such as "http://", is no address WinHTTP can use.
  if (parts.dwHostNameLength == 0) throw WinHttpFailure(ERROR_WINHTTP_INVALID_URL);
  RequestTarget target;
  target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  target.port = parts.nPort;
  target.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  target.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  target.path.erase(std::min(target.path.find(L'#'), target.path.size()));
  if (target.path.empty()) target.path = L"/";
  target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  return target;
}

// The address a Location header leads to from `base`.
std::wstring Resolved(const std::wstring& base, const std::wstring& location) {
  std::wstring combined(base.size() + location.size() + 1, L'\0');
  DWORD size = static_cast<DWORD>(combined.size());
  HRESULT result = UrlCombineW(base.c_str(), location.c_str(), combined.data(), &size, 0);
  if (result == E_POINTER) {
    combined.assign(size + 1, L'\0');
    size = static_cast<DWORD>(combined.size());
    result = UrlCombineW(base.c_str(), location.c_str(), combined.data(), &size, 0);
  }
  if (FAILED(result)) {
    throw DownloadFailure{{false,
                           "cannot follow the redirect to " + NarrowToUtf8(location) + ": " +
                               ErrorText(static_cast<DWORD>(result)),
                           true}};
  }
  combined.resize(size);
  return combined;
}

bool IsRedirect(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Whether an HTTP error status will not change on a retry: a client error, except a time-out and
// a rate limit.
bool IsFinalStatus(DWORD status) {
  return status >= 400 && status < 500 && status != 408 && status != 429;
}

// Writes the body into the page file, inflating a gzip body on the way, and fails once the page
// passes the size limit.
void ReceiveBody(WinHttpRequest& request, PageFile& page, std::uint64_t maxPageBytes) {
  std::uint64_t written = 0;
  const auto write = [&](std::string_view bytes) {
    if (bytes.size() > maxPageBytes - written) {
      throw DownloadFailure{
          {false,
           "the page is larger than the limit of " + std::to_string(maxPageBytes >> 20) + " MiB",
           true}};
    }
    written += bytes.size();
    page.Write(bytes);
  };
  const std::wstring encoding =
      Lowercase(request.Header(WINHTTP_QUERY_CONTENT_ENCODING).value_or(L"identity"));
  if (encoding == L"identity") {
    for (std::string_view bytes; !(bytes = request.ReadSome()).empty();) write(bytes);
    return;
  }
  if (encoding != L"gzip" && encoding != L"x-gzip") {
    throw DownloadFailure{{false,
                           "the page came in the content encoding " + NarrowToUtf8(encoding) +
                               ", which was not asked for",
                           false}};
  }
  GzipInflater gzip;
  for (std::string_view bytes; !(bytes = request.ReadSome()).empty();) {
    if (!gzip.Inflate(bytes, write)) {
      throw DownloadFailure{{false, "the gzip body does not inflate: " + gzip.Error(), false}};
    }
  }
  if (!gzip.Complete()) throw DownloadFailure{{false, "the gzip body ends early", false}};
}

}  // namespace

WinHttpDownloader::WinHttpDownloader(DownloadLimits limits, std::function<bool()> stopRequested)
    : limits_(limits), stopRequested_(std::move(stopRequested)) {}

DownloadResult WinHttpDownloader::Download(const std::string& address,
                                           const std::filesystem::path& file) {
  try {
    PageFile page(file);
    TransferWatch watch(limits_, stopRequested_);
    const Session session = OpenSession(limits_);
    std::wstring current = WidenUtf8(address);
    bool secure = false;
    for (long redirects = 0;; ++redirects) {
      const std::wstring scheme = SchemeOf(current);
      if (scheme != L"http" && scheme != L"https") {
        throw DownloadFailure{
            {false,
             "refused " + NarrowToUtf8(current) + ": only http and https addresses are downloaded",
             true}};
      }
      if (secure && scheme == L"http") {
        throw DownloadFailure{
            {false, "refused the redirect from https to " + NarrowToUtf8(current), true}};
      }
      const RequestTarget target = TargetOf(current);
      secure = target.secure;
      WinHttpRequest request(session.get(), target, watch);
      request.Send(kRequestHeaders);
      const DWORD status = request.Status();
      if (IsRedirect(status)) {
        if (const std::optional<std::wstring> location = request.Header(WINHTTP_QUERY_LOCATION)) {
          if (redirects == limits_.maxRedirects) {
            throw DownloadFailure{
                {false, "gave up after " + std::to_string(redirects) + " redirects", true}};
          }
          current = Resolved(current, *location);
          continue;
        }
      }
      if (status >= 400) {
        throw DownloadFailure{{false, "HTTP " + std::to_string(status), IsFinalStatus(status)}};
      }
      ReceiveBody(request, page, limits_.maxPageBytes);
      page.Keep();
      return {true, "", false};
    }
  } catch (const DownloadFailure& failure) {
    return failure.result;
  }
}

}  // namespace zumie
