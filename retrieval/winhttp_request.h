#pragma once

#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "retrieval/transfer_watch.h"

namespace zumie {

// Where one request goes: an http or https address taken apart.
struct RequestTarget {
  std::wstring host;
  INTERNET_PORT port = 0;
  // The path and the query, without any fragment.
  std::wstring path;
  bool secure = false;
};

// The words for a Windows or WinHTTP error: the system's message, in the user's language where
// Windows has one, and the error's number.
std::string ErrorText(DWORD error);

// The failure of a download that WinHTTP gave up with `error`; certificateFlags say what was
// wrong with the server's certificate, when that was the reason.
DownloadFailure WinHttpFailure(DWORD error, DWORD certificateFlags = 0);

// The proxy that a request goes through, as WinHTTP holds it for the request ("host:port", or a
// list by scheme); empty when it goes straight to the server or WinHTTP does not say.
std::string ProxyOf(HINTERNET request);

// One GET over a WinHTTP session opened for asynchronous use, without following redirects. Each
// step is awaited in short slices, checking the watch between them, so that a server that says
// nothing cannot hold the download. Every failure throws DownloadFailure.
class WinHttpRequest {
 public:
  // Opens the request; its time is counted from now, its speed once the response's headers have
  // come (TransferWatch::StartBody).
  WinHttpRequest(HINTERNET session, const RequestTarget& target, TransferWatch& watch);
  // Closes the request. WinHTTP may still be finishing a step; it frees what the step uses itself,
  // so that a stop needs no wait for a socket that WinHTTP does not cancel at once.
  ~WinHttpRequest();
  WinHttpRequest(const WinHttpRequest&) = delete;
  WinHttpRequest& operator=(const WinHttpRequest&) = delete;

  // Sends the request with these extra header lines and waits for the response's headers.
  void Send(const wchar_t* headers);
  DWORD Status() const;
  // A header of the response, or nothing when it has none.
  std::optional<std::wstring> Header(DWORD query) const;
  // The next bytes of the body as they were sent, any content encoding kept, in blocks of up to
  // a mebibyte; empty once the body has all come. A body that ends short of the length its
  // headers announced fails.
  std::string_view ReadSome();

 private:
  // What WinHTTP's call backs report of the step under way, and the buffer a read fills. Once the
  // call back is set, the request's last call back frees it.
  struct Completion {
    HANDLE done = nullptr;
    DWORD error = NO_ERROR;
    DWORD bytes = 0;
    // What was wrong with the server's certificate, when that failed the request.
    DWORD certificateFlags = 0;
    // The bytes WinHTTP has taken off the connection so far, told while a read still waits for
    // its block to fill.
    std::atomic<std::uint64_t> arrived{0};
    std::unique_ptr<char[]> buffer;
  };

  static void CALLBACK OnStatus(HINTERNET handle, DWORD_PTR context, DWORD status, void* info,
                                DWORD length);
  void Open(HINTERNET session, const RequestTarget& target);
  void Close();
  // Waits for the step that `started` tells of to complete, telling the watch of the bytes that
  // come meanwhile; its error, or NO_ERROR.
  DWORD Await(BOOL started);
  // Tells the watch of the bytes received since it was last told: those WinHTTP took off the
  // connection, or those read, whichever is more.
  void CountReceived();
  [[noreturn]] void Fail(DWORD error) const;
  // Fails a response whose headers are larger than the limit, which Wine's WinHTTP does not hold
  // them to.
  void CheckHeaderSize() const;
  // Fails a body that ended with bytes of the announced length still to come.
  void CheckNothingMissing() const;

  TransferWatch& watch_;
  Completion* completion_ = nullptr;
  HINTERNET connection_ = nullptr;
  HINTERNET request_ = nullptr;
  bool callsBack_ = false;
  std::optional<std::uint64_t> announced_;
  std::uint64_t received_ = 0;
  // What the watch has been told of.
  std::uint64_t counted_ = 0;
  // Whether the last read took all that WinHTTP held, so that the next may ask for a large block.
  bool drained_ = false;
  // Whether the body comes with a transfer coding, such as chunks.
  bool chunked_ = false;
};

}  // namespace zumie
