#include "retrieval/winhttp_request.h"

#include <algorithm>
#include <string>

#include "platform/translation.h"
#include "platform/wide_text.h"
#include "platform/win32_error.h"

namespace zumie {
namespace {

// How long one wait for WinHTTP lasts before the watch is checked again.
constexpr DWORD kSliceMs = 50;

// How much one read asks for: WinHttpReadData completes once the block is full or the body has
// ended (Microsoft documents it so), so that a large block takes few round trips through
// WinHTTP's worker.
constexpr DWORD kReadBlock = 1024 * 1024;

constexpr DWORD kNotifications =
    WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_SECURE_FAILURE |
    WINHTTP_CALLBACK_FLAG_HANDLES | WINHTTP_CALLBACK_FLAG_RECEIVE_RESPONSE;

// Whether a connection could not be made secure: the handshake failed or the certificate does
// not verify.
bool IsSecureFailure(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
      return true;
    default:
      return false;
  }
}

// Whether a failure is an answer that another request would only repeat: an address WinHTTP
// cannot use, or a connection that cannot be made secure. A handshake that fails is final too:
// the server's protocols do not change on a retry, and Wine reports a certificate that does not
// verify as one. Only a revocation check, which may find its server again, is worth a retry.
bool IsFinal(DWORD error) {
  return error == ERROR_WINHTTP_INVALID_URL || error == ERROR_WINHTTP_UNRECOGNIZED_SCHEME ||
         (IsSecureFailure(error) && error != ERROR_WINHTTP_SECURE_CERT_REV_FAILED);
}

// The code of a WinHTTP error.
FailureCause CauseOf(DWORD error) {
  if (IsSecureFailure(error)) return FailureCause::Certificate;
  switch (error) {
    case ERROR_WINHTTP_TIMEOUT:
      return FailureCause::TimeOut;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return FailureCause::Resolve;
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return FailureCause::Connect;
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return FailureCause::CutBody;
    case ERROR_WINHTTP_REDIRECT_FAILED:
      return FailureCause::RedirectRefused;
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return FailureCause::AddressRefused;
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return FailureCause::Interrupted;
    default:
      return FailureCause::Other;
  }
}

// What the flags of a secure failure say of the server's certificate, or nothing.
Text CertificateProblems(DWORD flags) {
  const struct {
    DWORD flag;
    Text words;
  } kProblems[] = {
      {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, Tr("is not signed by a trusted authority")},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, Tr("names another host")},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, Tr("has expired or is not yet valid")},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, Tr("has been revoked")},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED, Tr("could not be checked for revocation")},
      {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, Tr("is invalid")},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE, Tr("is not meant for a server")},
  };
  Text problems;
  for (const auto& problem : kProblems) {
    if ((flags & problem.flag) == 0) continue;
    problems = problems.empty() ? problem.words : Tr("%s, and %s", {problems, problem.words});
  }
  return problems.empty() ? problems : Tr("the server's certificate %s", {problems});
}

// The announced length of the body, when the headers give one.
std::optional<std::uint64_t> LengthOf(const std::optional<std::wstring>& header) {
  if (!header || header->empty()) return std::nullopt;
  std::uint64_t length = 0;
  for (const wchar_t c : *header) {
    if (c < L'0' || c > L'9') return std::nullopt;
    length = length * 10 + static_cast<std::uint64_t>(c - L'0');
  }
  return length;
}

// Words of our own for the WinHTTP errors that a user meets, so that a cause reads the same on
// Windows, which words them from winhttp.dll, and under Wine, whose winhttp.dll has none; in the
// user's language.
std::optional<Text> OwnWords(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_TIMEOUT:
      return Tr("the request timed out");
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return Tr("the server name cannot be resolved");
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return Tr("cannot connect to the server");
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return Tr("the connection with the server was reset");
    case ERROR_WINHTTP_SECURE_FAILURE:
      return Tr("a security error in the server's certificate");
    case ERROR_WINHTTP_REDIRECT_FAILED:
      return Tr("the redirect failed");
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string ErrorText(DWORD error) {
  // The messages of WinHTTP's own errors are in winhttp.dll, the others are the system's.
  const std::optional<Text> own = OwnWords(error);
  Text words = own ? *own : FromUtf8(Win32ErrorWords(error, GetModuleHandleW(L"winhttp.dll")));
  if (!words.empty() && words.back() == U'.') words.pop_back();
  const Text number = DecimalText(static_cast<long long>(error));
  return ToUtf8(words.empty() ? Tr("error %s", {number}) : Tr("%s (error %s)", {words, number}));
}

DownloadFailure WinHttpFailure(DWORD error, DWORD certificateFlags) {
  std::string cause = ErrorText(error);
  if (IsSecureFailure(error)) {
    const Text problems = CertificateProblems(certificateFlags);
    cause = ToUtf8(problems.empty() ? Tr("the secure connection failed: %s", {FromUtf8(cause)})
                                    : Tr("the secure connection failed because %s: %s",
                                         {problems, FromUtf8(cause)}));
  }
  return {DownloadResult::Failed(CauseOf(error), cause, IsFinal(error))};
}

std::string ProxyOf(HINTERNET request) {
  WINHTTP_PROXY_INFO proxy{};
  DWORD size = sizeof proxy;
  if (!WinHttpQueryOption(request, WINHTTP_OPTION_PROXY, &proxy, &size)) return {};
  std::string named;
  if (proxy.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && proxy.lpszProxy != nullptr) {
    named = NarrowToUtf8(proxy.lpszProxy);
  }
  // The strings are the caller's to free.
  if (proxy.lpszProxy != nullptr) GlobalFree(proxy.lpszProxy);
  if (proxy.lpszProxyBypass != nullptr) GlobalFree(proxy.lpszProxyBypass);
  return named;
}

WinHttpRequest::WinHttpRequest(HINTERNET session, const RequestTarget& target, TransferWatch& watch)
    : watch_(watch) {
  watch_.StartRequest();
  try {
    Open(session, target);
  } catch (...) {
    Close();
    throw;
  }
}

WinHttpRequest::~WinHttpRequest() { Close(); }

void WinHttpRequest::Open(HINTERNET session, const RequestTarget& target) {
  completion_ = new Completion;
  completion_->buffer = std::make_unique<char[]>(kReadBlock);
  completion_->done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (completion_->done == nullptr) Fail(GetLastError());
  connection_ = WinHttpConnect(session, target.host.c_str(), target.port, 0);
  if (connection_ == nullptr) Fail(GetLastError());
  request_ =
      WinHttpOpenRequest(connection_, L"GET", target.path.c_str(), nullptr, WINHTTP_NO_REFERER,
                         WINHTTP_DEFAULT_ACCEPT_TYPES, target.secure ? WINHTTP_FLAG_SECURE : 0);
  if (request_ == nullptr) Fail(GetLastError());
  // Redirects are followed by the downloader, which vets each address first.
  DWORD disabled = WINHTTP_DISABLE_REDIRECTS;
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(completion_);
  if (!WinHttpSetOption(request_, WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled) ||
      !WinHttpSetOption(request_, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
    Fail(GetLastError());
  }
  if (WinHttpSetStatusCallback(request_, OnStatus, kNotifications, 0) ==
      WINHTTP_INVALID_STATUS_CALLBACK) {
    Fail(GetLastError());
  }
  callsBack_ = true;
}

void WinHttpRequest::Close() {
  if (request_ != nullptr) WinHttpCloseHandle(request_);
  if (connection_ != nullptr) WinHttpCloseHandle(connection_);
  if (callsBack_ || completion_ == nullptr) return;
  if (completion_->done != nullptr) CloseHandle(completion_->done);
  delete completion_;
}

void CALLBACK WinHttpRequest::OnStatus(HINTERNET, DWORD_PTR context, DWORD status, void* info,
                                       DWORD length) {
  Completion& completion = *reinterpret_cast<Completion*>(context);
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
      completion.certificateFlags = *static_cast<const DWORD*>(info);
      return;
    case WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED:
      completion.arrived.fetch_add(*static_cast<const DWORD*>(info), std::memory_order_relaxed);
      return;
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
      CloseHandle(completion.done);
      delete &completion;
      return;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      completion.error = NO_ERROR;
      break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      completion.error = NO_ERROR;
      completion.bytes = *static_cast<const DWORD*>(info);
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      completion.error = NO_ERROR;
      completion.bytes = length;
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      completion.error = static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError;
      break;
    default:
      return;
  }
  SetEvent(completion.done);
}

DWORD WinHttpRequest::Await(BOOL started) {
  if (!started) return GetLastError();
  do {
    CountReceived();
    watch_.Check();
  } while (WaitForSingleObject(completion_->done, kSliceMs) == WAIT_TIMEOUT);
  return completion_->error;
}

void WinHttpRequest::CountReceived() {
  const std::uint64_t seen =
      std::max(completion_->arrived.load(std::memory_order_relaxed), received_);
  if (seen <= counted_) return;
  watch_.Received(seen - counted_);
  counted_ = seen;
}

void WinHttpRequest::Fail(DWORD error) const {
  // Windows stops at its own limit of the headers, which is the limit's default.
  if (error == ERROR_WINHTTP_HEADER_SIZE_OVERFLOW || error == ERROR_WINHTTP_HEADER_COUNT_EXCEEDED) {
    throw DownloadFailure{HeadersTooLarge(watch_.Limits().maxHeaderBytes)};
  }
  DownloadFailure failure = WinHttpFailure(error, completion_->certificateFlags);
  if (request_ != nullptr)
    failure.result.cause = ThroughProxy(failure.result.cause, ProxyOf(request_));
  throw failure;
}

void WinHttpRequest::CheckHeaderSize() const {
  // Asked with no room, WinHTTP tells the bytes that the headers take as UTF-16 text.
  DWORD size = 0;
  if (WinHttpQueryHeaders(request_, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                          WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return;
  }
  const std::uint32_t limit = watch_.Limits().maxHeaderBytes;
  if (size / sizeof(wchar_t) > limit) throw DownloadFailure{HeadersTooLarge(limit)};
}

void WinHttpRequest::Send(const wchar_t* headers) {
  DWORD error =
      Await(WinHttpSendRequest(request_, headers, static_cast<DWORD>(-1), WINHTTP_NO_REQUEST_DATA,
                               0, 0, reinterpret_cast<DWORD_PTR>(completion_)));
  if (error == NO_ERROR) error = Await(WinHttpReceiveResponse(request_, nullptr));
  if (error != NO_ERROR) Fail(error);
  CheckHeaderSize();
  watch_.StartBody();
  announced_ = LengthOf(Header(WINHTTP_QUERY_CONTENT_LENGTH));
  chunked_ = Header(WINHTTP_QUERY_TRANSFER_ENCODING).has_value();
}

DWORD WinHttpRequest::Status() const {
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(request_, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    Fail(GetLastError());
  }
  return status;
}

std::optional<std::wstring> WinHttpRequest::Header(DWORD query) const {
  DWORD size = 0;
  if (WinHttpQueryHeaders(request_, query, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                          &size, WINHTTP_NO_HEADER_INDEX)) {
    return std::wstring();
  }
  const DWORD error = GetLastError();
  if (error == ERROR_WINHTTP_HEADER_NOT_FOUND) return std::nullopt;
  if (error != ERROR_INSUFFICIENT_BUFFER) Fail(error);
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request_, query, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    Fail(GetLastError());
  }
  value.resize(size / sizeof(wchar_t));
  return value;
}

void WinHttpRequest::CheckNothingMissing() const {
  if (announced_ && received_ < *announced_) {
    throw DownloadFailure{DownloadResult::Failed(
        FailureCause::CutBody,
        ToUtf8(Tr("the connection ended with %s bytes remaining",
                  {DecimalText(static_cast<long long>(*announced_ - received_))})),
        false)};
  }
}

std::string_view WinHttpRequest::ReadSome() {
  // Under Wine, a read that finds bytes WinHTTP already holds goes on in this thread until its
  // block is full, out of the watch's sight; so those bytes are taken first, as many as there
  // are, and a large block is asked for only once none are held. A chunked body may be held
  // again at every chunk's end, so it is read as it comes.
  char* const buffer = completion_->buffer.get();
  DWORD error = NO_ERROR;
  DWORD wanted = kReadBlock;
  if (!drained_ || chunked_) {
    error = Await(WinHttpQueryDataAvailable(request_, nullptr));
    wanted = std::min(completion_->bytes, kReadBlock);
  }
  drained_ = !drained_;
  if (error == NO_ERROR && wanted > 0) {
    error = Await(WinHttpReadData(request_, buffer, wanted, nullptr));
  }
  // A broken connection is told as the bytes it left missing, as when it ends quietly.
  if (error == ERROR_WINHTTP_CONNECTION_ERROR) CheckNothingMissing();
  if (error != NO_ERROR) Fail(error);
  const DWORD bytes = completion_->bytes;
  received_ += bytes;
  CountReceived();
  if (bytes == 0) CheckNothingMissing();
  return std::string_view(buffer, bytes);
}

}  // namespace zumie
