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

// How one download ended.
struct DownloadResult {
  DownloadResult(bool succeeded = false, std::string cause = {}, bool final = false,
                 std::optional<std::chrono::seconds> retryAfter = std::nullopt)
      : succeeded(succeeded), cause(std::move(cause)), final(final), retryAfter(retryAfter) {}

  bool succeeded;
  // Why it failed, in words: "HTTP 404", or the transfer library's own text. Empty on success.
  std::string cause;
  // Whether asking again would surely get the same answer: a client error, a certificate that does
  // not verify, a scheme or an address that is refused, too many redirects, a page over the limit,
  // a stop asked for by the user.
  bool final;
  // The wait that the server asked for before another try (its Retry-After), when it named one.
  std::optional<std::chrono::seconds> retryAfter;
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
