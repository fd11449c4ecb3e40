// The HttpDownloader of Windows, over WinHTTP.

#include <windows.h>

#include <shlwapi.h>
#include <winhttp.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/translation.h"
#include "platform/wide_text.h"
#include "retrieval/body_decoder.h"
#include "retrieval/http_downloader.h"
#include "retrieval/netrc.h"
#include "retrieval/transfer_watch.h"
#include "retrieval/winhttp_request.h"

namespace zumie {
namespace {

constexpr wchar_t kUserAgent[] = L"zumie-comment-ranking/1.0";
// The content encodings that the BodyDecoder undoes.
constexpr wchar_t kRequestHeaders[] = L"Accept-Encoding: gzip, deflate\r\n";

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
    throw DownloadFailure{DownloadResult::Failed(
        FailureCause::RedirectRefused,
        ToUtf8(Tr(
            "cannot follow the redirect to %s: %s",
            {FromUtf8(NarrowToUtf8(location)), FromUtf8(ErrorText(static_cast<DWORD>(result)))})),
        true)};
  }
  combined.resize(size);
  return combined;
}

// The login that %USERPROFILE%\_netrc gives for the host, where libcurl on Windows reads it.
std::optional<NetrcLogin> NetrcLoginOf(const std::string& host, const std::string& user) {
  const wchar_t* profile = _wgetenv(L"USERPROFILE");
  if (profile == nullptr || *profile == L'\0') return std::nullopt;
  std::ifstream file(std::filesystem::path(profile) / L"_netrc", std::ios::binary);
  if (!file) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return NetrcLoginFor(text, host, user);
}

// The Authorization header line that the address's user and password make, as libcurl sends it:
// Basic, with the percent escapes undone; a user or password the address lacks is taken from the
// netrc file, as libcurl's CURL_NETRC_OPTIONAL does. Empty when neither names a user.
std::wstring BasicAuthorization(const std::wstring& address) {
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  std::wstring user(address.size() + 1, L'\0');
  std::wstring password(address.size() + 1, L'\0');
  std::wstring host(address.size() + 1, L'\0');
  parts.lpszUserName = user.data();
  parts.dwUserNameLength = static_cast<DWORD>(user.size());
  parts.lpszPassword = password.data();
  parts.dwPasswordLength = static_cast<DWORD>(password.size());
  parts.lpszHostName = host.data();
  parts.dwHostNameLength = static_cast<DWORD>(host.size());
  if (!WinHttpCrackUrl(address.c_str(), static_cast<DWORD>(address.size()), ICU_DECODE, &parts)) {
    return {};
  }
  user.resize(parts.dwUserNameLength);
  password.resize(parts.dwPasswordLength);
  host.resize(parts.dwHostNameLength);
  std::string credentials = NarrowToUtf8(user) + ":" + NarrowToUtf8(password);
  if (password.empty()) {
    const std::optional<NetrcLogin> login = NetrcLoginOf(NarrowToUtf8(host), NarrowToUtf8(user));
    if (login) {
      credentials = login->user + ":" + login->password;
    } else if (user.empty()) {
      return {};
    }
  }
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::wstring encoded;
  for (std::size_t i = 0; i < credentials.size(); i += 3) {
    std::uint32_t group = static_cast<unsigned char>(credentials[i]) << 16;
    if (i + 1 < credentials.size()) group |= static_cast<unsigned char>(credentials[i + 1]) << 8;
    if (i + 2 < credentials.size()) group |= static_cast<unsigned char>(credentials[i + 2]);
    for (std::size_t k = 0; k < 4; ++k) {
      encoded += i + k <= credentials.size() ? kDigits[(group >> (18 - 6 * k)) & 63] : L'=';
    }
  }
  return L"Authorization: Basic " + encoded + L"\r\n";
}

bool IsRedirect(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Hands the body to the sink through a BodyDecoder, which undoes a gzip or deflate encoding and
// fails once the page passes the size limit.
void ReceiveBody(WinHttpRequest& request, BodySink& sink, std::uint64_t maxPageBytes) {
  const std::string type = NarrowToUtf8(request.Header(WINHTTP_QUERY_CONTENT_TYPE).value_or(L""));
  const std::string encoding =
      NarrowToUtf8(request.Header(WINHTTP_QUERY_CONTENT_ENCODING).value_or(L""));
  sink.Start(type);
  BodyDecoder decoder(encoding, maxPageBytes, sink);
  for (std::string_view bytes; !(bytes = request.ReadSome()).empty();) decoder.Feed(bytes);
  decoder.Finish();
}

}  // namespace

std::string_view NetrcPlace() { return "%USERPROFILE%\\_netrc"; }

HttpDownloader::HttpDownloader(DownloadLimits limits, std::function<bool()> stopRequested)
    : limits_(limits), stopRequested_(std::move(stopRequested)) {}

DownloadResult HttpDownloader::DownloadIfChanged(const std::string& address,
                                                 const Validators& stored, BodySink& sink) {
  try {
    const std::wstring conditions = WidenUtf8(ConditionalHeaders(stored));
    TransferWatch watch(limits_, stopRequested_);
    const Session session = OpenSession(limits_);
    std::wstring current = WidenUtf8(address);
    // The address's credentials go to its own host, port and scheme only, never to a host that a
    // redirect leads to, as libcurl does.
    const std::wstring authorization = BasicAuthorization(current);
    RequestTarget origin;
    bool secure = false;
    for (long redirects = 0;; ++redirects) {
      if (auto refused = SchemeRefused(NarrowToUtf8(current), redirects > 0)) {
        throw DownloadFailure{*refused};
      }
      if (secure && SchemeOf(current) == L"http") {
        throw DownloadFailure{DownloadResult::Failed(
            FailureCause::RedirectRefused,
            ToUtf8(Tr("refused the redirect from https to %s", {FromUtf8(NarrowToUtf8(current))})),
            true)};
      }
      const RequestTarget target = TargetOf(current);
      if (redirects == 0) origin = target;
      secure = target.secure;
      WinHttpRequest request(session.get(), target, watch);
      const bool sameOrigin = Lowercase(target.host) == Lowercase(origin.host) &&
                              target.port == origin.port && target.secure == origin.secure;
      request.Send(
          (kRequestHeaders + conditions + (sameOrigin ? authorization : std::wstring())).c_str());
      const DWORD status = request.Status();
      if (IsRedirect(status)) {
        if (const std::optional<std::wstring> location = request.Header(WINHTTP_QUERY_LOCATION)) {
          if (redirects == limits_.maxRedirects) {
            throw DownloadFailure{TooManyRedirects(redirects)};
          }
          current = Resolved(current, *location);
          continue;
        }
      }
      if (status >= 400) {
        throw DownloadFailure{HttpStatusFailure(
            static_cast<long>(status),
            NarrowToUtf8(request.Header(WINHTTP_QUERY_RETRY_AFTER).value_or(L"")))};
      }
      if (status == 304) return NotModifiedAnswer(!conditions.empty(), stored);
      ReceiveBody(request, sink, limits_.maxPageBytes);
      DownloadResult arrived(true);
      arrived.validators = {
          NarrowToUtf8(request.Header(WINHTTP_QUERY_ETAG).value_or(L"")),
          NarrowToUtf8(request.Header(WINHTTP_QUERY_LAST_MODIFIED).value_or(L""))};
      return arrived;
    }
  } catch (const DownloadFailure& failure) {
    return failure.result;
  }
}

}  // namespace zumie
