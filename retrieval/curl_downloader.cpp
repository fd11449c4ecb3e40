// The HttpDownloader of Linux, over libcurl's easy handle driven by a multi handle.
#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/translation.h"
#include "retrieval/body_decoder.h"
#include "retrieval/http_downloader.h"

namespace zumie {
namespace {

constexpr char kSchemes[] = "http,https";
constexpr char kUserAgent[] = "zumie-comment-ranking/1.0";
// The content encodings asked for; the BodyDecoder undoes them, not libcurl, so that a cut or
// damaged stream is found on both platforms alike.
constexpr char kAcceptEncoding[] = "gzip, deflate";
constexpr long kReceiveBufferBytes = 512L * 1024;
// The longest wait for the socket between two stop questions. libcurl's own loop asks the progress
// callback only about once a second while the server says nothing; a window closed meanwhile
// would wait that long.
constexpr int kStopQuestionMilliseconds = 100;

void InitialiseCurlOnce() {
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK) throw std::runtime_error(ToUtf8(Tr("libcurl cannot be initialised")));
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

// Where the body goes, and what stopped it.
struct Transfer {
  BodySink& sink;
  std::uint64_t maxBytes;
  std::uint32_t maxHeaderBytes;
  const std::function<bool()>& stopRequested;
  // The last response's headers that the body's reading needs.
  std::string contentType;
  std::string contentEncoding;
  std::string retryAfter;
  // The bytes of the last response's headers so far, and whether they have all come.
  std::uint64_t headerBytes = 0;
  bool headersDone = false;
  // When the download began, before libcurl counts its own time.
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  // What the last response says of the page's version.
  Validators validators;
  std::optional<BodyDecoder> decoder;
  // Why the body's handling gave up, when it did.
  std::optional<DownloadResult> failure;
  std::exception_ptr error;
};

// The value of a header line when it is the named header (in lowercase), trimmed; else nothing.
std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return std::nullopt;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c =
        line[i] >= 'A' && line[i] <= 'Z' ? static_cast<char>(line[i] - 'A' + 'a') : line[i];
    if (c != name[i]) return std::nullopt;
  }
  std::string_view value = line.substr(name.size() + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' ||
                            value.back() == '\t')) {
    value.remove_suffix(1);
  }
  return value;
}

// libcurl's header callback, for every response on the way, redirects too: each status line
// begins a new response.
std::size_t ReadHeader(char* data, std::size_t size, std::size_t count, void* context) {
  Transfer& transfer = *static_cast<Transfer*>(context);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    transfer.contentType.clear();
    transfer.contentEncoding.clear();
    transfer.retryAfter.clear();
    transfer.headerBytes = 0;
    transfer.headersDone = false;
    transfer.validators = {};
  }
  transfer.headerBytes += line.size();
  if (transfer.headerBytes > transfer.maxHeaderBytes) {
    // Anything but the full count ends the transfer.
    transfer.failure = HeadersTooLarge(transfer.maxHeaderBytes);
    return 0;
  }
  if (line == "\r\n" || line == "\n") {
    transfer.headersDone = true;
  } else if (const auto etag = HeaderValue(line, "etag")) {
    transfer.validators.etag = *etag;
  } else if (const auto modified = HeaderValue(line, "last-modified")) {
    transfer.validators.lastModified = *modified;
  } else if (const auto wait = HeaderValue(line, "retry-after")) {
    transfer.retryAfter = *wait;
  } else if (const auto type = HeaderValue(line, "content-type")) {
    transfer.contentType = *type;
  } else if (const auto encoding = HeaderValue(line, "content-encoding")) {
    transfer.contentEncoding = *encoding;
  }
  return size * count;
}

// Starts the body's reading once the last response's headers are in.
void StartBody(Transfer& transfer) {
  if (transfer.decoder) return;
  transfer.sink.Start(transfer.contentType);
  transfer.decoder.emplace(transfer.contentEncoding, transfer.maxBytes, transfer.sink);
}

// libcurl's body callback, given the bytes as they came: anything but the full count tells
// libcurl to abort. No exception may cross libcurl, so each is kept for after the transfer.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* context) {
  Transfer& transfer = *static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  try {
    StartBody(transfer);
    transfer.decoder->Feed(std::string_view(data, bytes));
    return bytes;
  } catch (const DownloadFailure& failure) {
    transfer.failure = failure.result;
  } catch (...) {
    transfer.error = std::current_exception();
  }
  return 0;
}

// libcurl's progress callback, called often while the transfer runs, also while it waits.
int CheckStop(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer& transfer = *static_cast<Transfer*>(context);
  if (transfer.stopRequested && transfer.stopRequested()) {
    transfer.failure = DownloadStopped();
    return 1;
  }
  return 0;
}

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using Multi = std::unique_ptr<CURLM, MultiDeleter>;

// Runs the transfer as curl_easy_perform does, asking the stop question at least every
// kStopQuestionMilliseconds.
CURLcode Perform(CURL* easy, Transfer& transfer) {
  Multi multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  CURLcode code = CURLE_OK;
  for (int running = 1; running != 0;) {
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      code = CURLE_RECV_ERROR;
      break;
    }
    if (running == 0) break;
    if (transfer.stopRequested && transfer.stopRequested()) {
      transfer.failure = DownloadStopped();
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    if (curl_multi_poll(multi.get(), nullptr, 0, kStopQuestionMilliseconds, nullptr) != CURLM_OK) {
      code = CURLE_RECV_ERROR;
      break;
    }
  }
  if (code == CURLE_OK) {
    int left = 0;
    code = CURLE_RECV_ERROR;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) code = message->data.result;
    }
  }
  curl_multi_remove_handle(multi.get(), easy);
  return code;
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
  if (code == CURLE_OK) code = set(CURLOPT_ACCEPT_ENCODING, kAcceptEncoding);
  if (code == CURLE_OK) code = set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
  if (code == CURLE_OK) code = set(CURLOPT_USERAGENT, kUserAgent);
  // A user or password the address lacks comes from ~/.netrc, kept out of the process list.
  if (code == CURLE_OK) code = set(CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
  // Large reads: a 16 KiB buffer makes a system call of each read of a large page.
  if (code == CURLE_OK) code = set(CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  if (code == CURLE_OK) code = set(CURLOPT_HEADERFUNCTION, ReadHeader);
  if (code == CURLE_OK) code = set(CURLOPT_HEADERDATA, &transfer);
  if (code == CURLE_OK) code = set(CURLOPT_WRITEFUNCTION, WriteBody);
  if (code == CURLE_OK) code = set(CURLOPT_WRITEDATA, &transfer);
  if (code == CURLE_OK) code = set(CURLOPT_XFERINFOFUNCTION, CheckStop);
  if (code == CURLE_OK) code = set(CURLOPT_XFERINFODATA, &transfer);
  if (code == CURLE_OK) code = set(CURLOPT_NOPROGRESS, 0L);
  return code;
}

// The value of the first of the environment variables that is set and not empty.
std::string FirstSet(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return {};
}

std::string Lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Whether no_proxy (a list of host names, domains and addresses, or "*") exempts the host.
bool Exempt(const std::string& host, std::string_view list) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view entry = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    if (entry.starts_with('.')) entry.remove_prefix(1);
    if (entry.empty()) continue;
    if (entry == "*") return true;
    const std::string name = Lowercase(entry);
    if (host == name || (host.size() > name.size() && host.ends_with("." + name))) return true;
  }
  return false;
}

// The proxy that libcurl takes from the environment for the address, read as libcurl reads it
// (http_proxy in lowercase only, https_proxy or HTTPS_PROXY, then all_proxy or ALL_PROXY, unless
// no_proxy or NO_PROXY exempts the host); empty when none applies.
std::string ProxyFor(CURL* easy) {
  const char* address = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &address) != CURLE_OK || !address) return {};
  const std::string url = Lowercase(address);
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  std::string authority = url.substr(scheme + 3, url.find_first_of("/?#", scheme + 3) - scheme - 3);
  // After any user information; an IPv6 address without its brackets, a name without its port.
  authority = authority.substr(authority.rfind('@') + 1);
  const std::string host = authority.starts_with('[') ? authority.substr(1, authority.find(']') - 1)
                                                      : authority.substr(0, authority.find(':'));
  if (Exempt(host, FirstSet({"no_proxy", "NO_PROXY"}))) return {};
  const std::string proxy = url.starts_with("https:") ? FirstSet({"https_proxy", "HTTPS_PROXY"})
                                                      : FirstSet({"http_proxy"});
  return proxy.empty() ? FirstSet({"all_proxy", "ALL_PROXY"}) : proxy;
}

// Whether a failure of libcurl's own is an answer that another request would only repeat.
bool IsFinal(CURLcode code) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
      return true;
    default:
      return false;
  }
}

// The code of a failure of libcurl's own.
FailureCause CauseOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return FailureCause::Resolve;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
      return FailureCause::Connect;
    case CURLE_OPERATION_TIMEDOUT:
      return FailureCause::TimeOut;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_WEIRD_SERVER_REPLY:
      return FailureCause::CutBody;
    case CURLE_FILESIZE_EXCEEDED:
      return FailureCause::SizeLimit;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      return FailureCause::Certificate;
    case CURLE_TOO_MANY_REDIRECTS:
      return FailureCause::RedirectRefused;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return FailureCause::AddressRefused;
    case CURLE_ABORTED_BY_CALLBACK:
      return FailureCause::Interrupted;
    default:
      return FailureCause::Other;
  }
}

// A number that libcurl tells of the transfer, or 0 when it cannot.
template <typename Number>
Number InfoOf(CURL* easy, CURLINFO info) {
  Number value = 0;
  return curl_easy_getinfo(easy, info, &value) == CURLE_OK ? value : 0;
}

// Our own failure for the libcurl codes that a user meets, so that the cause reads in the user's
// language, as the WinHTTP errors do, with libcurl's code; nothing for the rest, which keep
// libcurl's words. The code's cause and finality are those of every failure with that code.
std::optional<DownloadResult> OwnFailure(CURL* easy, CURLcode code, const Transfer& transfer,
                                         const DownloadLimits& limits) {
  const auto failed = [code](const Text& words) {
    return DownloadResult::Failed(
        CauseOf(code),
        ToUtf8(Tr("%s (libcurl error %s)", {words, DecimalText(static_cast<int>(code))})),
        IsFinal(code));
  };
  const auto secure = [](const Text& words) {
    return Tr("the secure connection failed: %s", {words});
  };
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return failed(Tr("cannot connect to the server"));
    case CURLE_COULDNT_RESOLVE_HOST:
      return failed(Tr("the server name cannot be resolved"));
    case CURLE_COULDNT_RESOLVE_PROXY:
      return failed(Tr("the proxy's name cannot be resolved"));
    case CURLE_OPERATION_TIMEDOUT: {
      // libcurl gives one code to the three limits: which one ran out is told by the times.
      if (InfoOf<curl_off_t>(easy, CURLINFO_CONNECT_TIME_T) == 0) {
        return failed(Tr("the request timed out"));
      }
      const auto elapsed = std::chrono::steady_clock::now() - transfer.started;
      // libcurl's clock runs a few milliseconds apart from this one.
      constexpr std::chrono::milliseconds kClocksApart{100};
      return elapsed + kClocksApart >= limits.totalTimeout ? DownloadTimedOut(limits)
                                                           : TransferTooSlow(limits);
    }
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: {
      const long error = InfoOf<long>(easy, CURLINFO_OS_ERRNO);
      if (error != ECONNRESET && error != EPIPE) return std::nullopt;
      return failed(Tr("the connection with the server was reset"));
    }
    case CURLE_SSL_CONNECT_ERROR:
      return failed(secure(Tr("the TLS handshake with the server failed")));
    case CURLE_PEER_FAILED_VERIFICATION:
      return failed(secure(Tr("the server's certificate does not verify")));
    case CURLE_TOO_MANY_REDIRECTS:
      return TooManyRedirects(InfoOf<long>(easy, CURLINFO_REDIRECT_COUNT));
    case CURLE_PARTIAL_FILE: {
      // A body shorter than its Content-Length; without one, libcurl's words say what is missing.
      const auto announced = InfoOf<curl_off_t>(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T);
      const auto received = InfoOf<curl_off_t>(easy, CURLINFO_SIZE_DOWNLOAD_T);
      if (announced <= received) return std::nullopt;
      return failed(Tr("the connection ended with %s bytes remaining",
                       {DecimalText(static_cast<long long>(announced - received))}));
    }
    case CURLE_OUT_OF_MEMORY:
      // libcurl's words for a header line longer than it takes.
      if (!transfer.headersDone) return HeadersTooLarge(transfer.maxHeaderBytes);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// The failure of a transfer that ended with code, in words.
DownloadResult Failure(CURL* easy, CURLcode code, const Transfer& transfer, const char* errorText,
                       const DownloadLimits& limits) {
  if (transfer.failure) return *transfer.failure;
  if (code == CURLE_HTTP_RETURNED_ERROR) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return HttpStatusFailure(status, transfer.retryAfter);
  }
  const std::string proxy = ProxyFor(easy);
  if (std::optional<DownloadResult> own = OwnFailure(easy, code, transfer, limits)) {
    own->cause = ThroughProxy(own->cause, proxy);
    return *own;
  }
  const std::string cause = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
  FailureCause codeOfCause = CauseOf(code);
  long redirects = 0;
  // A scheme refused after a redirect is the redirect's fault, as WinHTTP sees it too.
  if (codeOfCause == FailureCause::AddressRefused &&
      curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects) == CURLE_OK && redirects > 0) {
    codeOfCause = FailureCause::RedirectRefused;
  }
  return DownloadResult::Failed(codeOfCause, ThroughProxy(cause, proxy), IsFinal(code));
}

}  // namespace

std::string_view NetrcPlace() { return "~/.netrc"; }

HttpDownloader::HttpDownloader(DownloadLimits limits, std::function<bool()> stopRequested)
    : limits_(limits), stopRequested_(std::move(stopRequested)) {
  InitialiseCurlOnce();
}

DownloadResult HttpDownloader::DownloadIfChanged(const std::string& address,
                                                 const Validators& stored, BodySink& sink) {
  // libcurl would take an address without a scheme for http, which WinHTTP refuses.
  if (auto refused = SchemeRefused(address, false)) return *refused;
  Easy easy(curl_easy_init());
  if (!easy) {
    return DownloadResult::Failed(FailureCause::Other,
                                  ToUtf8(Tr("libcurl cannot start a transfer")), false);
  }
  Transfer transfer{sink,
                    limits_.maxPageBytes,
                    limits_.maxHeaderBytes,
                    stopRequested_,
                    {},
                    {},
                    {},
                    0,
                    false,
                    std::chrono::steady_clock::now(),
                    {},
                    {},
                    {},
                    {}};
  char errorText[CURL_ERROR_SIZE] = {};
  // The stored copy's validators, one header line each.
  const std::string conditions = ConditionalHeaders(stored);
  HeaderList headers;
  for (std::size_t at = 0; at < conditions.size();) {
    const std::size_t end = conditions.find("\r\n", at);
    curl_slist* longer = curl_slist_append(headers.get(), conditions.substr(at, end - at).c_str());
    if (!longer) {
      return DownloadResult::Failed(FailureCause::Other,
                                    ToUtf8(Tr("libcurl cannot start a transfer")), false);
    }
    headers.release();
    headers.reset(longer);
    at = end + 2;
  }
  CURLcode code = curl_easy_setopt(easy.get(), CURLOPT_ERRORBUFFER, errorText);
  if (code == CURLE_OK) code = Configure(easy.get(), address, transfer, limits_);
  if (code == CURLE_OK && headers) {
    code = curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());
  }
  if (code == CURLE_OK) code = Perform(easy.get(), transfer);
  if (transfer.error) std::rethrow_exception(transfer.error);
  if (code != CURLE_OK) return Failure(easy.get(), code, transfer, errorText, limits_);
  long status = 0;
  curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status == 304) return NotModifiedAnswer(!conditions.empty(), stored);
  try {
    // An empty body calls no body callback.
    StartBody(transfer);
    transfer.decoder->Finish();
  } catch (const DownloadFailure& failure) {
    return failure.result;
  }
  DownloadResult arrived(true);
  arrived.validators = transfer.validators;
  return arrived;
}

}  // namespace zumie
