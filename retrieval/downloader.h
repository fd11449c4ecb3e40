#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zumie {

// What a server said of the version of a page it sent (RFC 9110, 8.8): its ETag and its
// Last-Modified header, each empty when it sent none. A later request may ask for the page only if
// it has changed since.
struct Validators {
  std::string etag;
  std::string lastModified;

  bool Empty() const { return etag.empty() && lastModified.empty(); }
  bool operator==(const Validators&) const = default;
};

// Why a download failed, as a code; its sentence goes beside it (DownloadResult::cause).
enum class FailureCause {
  None,
  // No connection to the server (or the proxy) could be made, or it was reset.
  Connect,
  // The server's name could not be looked up.
  Resolve,
  // The request took longer than allowed, or the transfer went too slowly.
  TimeOut,
  // The server answered with an HTTP error status.
  HttpStatus,
  // The body ended before it was whole, or does not decode as announced.
  CutBody,
  // The page is larger than the limit.
  SizeLimit,
  // The secure connection failed: the certificate does not verify, or the handshake failed.
  Certificate,
  // A redirect that is not followed: to a scheme refused, from https to http, or too many.
  RedirectRefused,
  // An address that is not downloaded: not http or https, or not an address at all.
  AddressRefused,
  // The user stopped the download.
  Interrupted,
  // Anything else the transfer library reports.
  Other,
};

// How one download ended.
struct DownloadResult {
  DownloadResult(bool succeeded = false, std::string cause = {}, bool final = false,
                 std::optional<std::chrono::seconds> retryAfter = std::nullopt,
                 FailureCause code = FailureCause::None)
      : succeeded(succeeded),
        cause(std::move(cause)),
        final(final),
        retryAfter(retryAfter),
        code(succeeded                    ? FailureCause::None
             : code == FailureCause::None ? FailureCause::Other
                                          : code) {}

  // A failure with its code, its sentence and whether asking again would only repeat it.
  static DownloadResult Failed(FailureCause code, std::string cause, bool final) {
    return {false, std::move(cause), final, std::nullopt, code};
  }

  bool succeeded;
  // Why it failed, in words: "HTTP 404", or the transfer library's own text. Empty on success.
  std::string cause;
  // Whether asking again would surely get the same answer: a client error, a certificate that does
  // not verify, a scheme or an address that is refused, too many redirects, a page over the limit,
  // a stop asked for by the user.
  bool final;
  // The wait that the server asked for before another try (its Retry-After), when it named one.
  std::optional<std::chrono::seconds> retryAfter;
  // Why it failed, as a code: None on success, Other where a failure names no cause of its own.
  FailureCause code;
  // The page had not changed since the validators the request was made with (304 Not Modified):
  // a success that delivered no body.
  bool notModified = false;
  // The validators of the page that a success delivered.
  Validators validators;
};

// Where a download hands the page's body as it arrives. Only a download that succeeded delivered
// the whole body; after a failure, what the sink received is no page.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // The last response's headers have come: its Content-Type header, empty when it has none. Comes
  // once, before any bytes.
  virtual void Start(std::string_view contentType) = 0;
  // The next bytes of the body, with any content encoding undone.
  virtual void Receive(std::string_view bytes) = 0;
};

// Downloads one address into a sink.
class Downloader {
 public:
  virtual ~Downloader() = default;
  virtual DownloadResult Download(const std::string& address, BodySink& sink) = 0;
  // Downloads the page only if it has changed since the version that `stored` describes (sent as
  // If-None-Match and If-Modified-Since); otherwise succeeds as notModified, with no body. A
  // downloader that cannot ask so downloads the page whole.
  virtual DownloadResult DownloadIfChanged(const std::string& address, const Validators& stored,
                                           BodySink& sink) {
    (void)stored;
    return Download(address, sink);
  }
};

}  // namespace zumie
