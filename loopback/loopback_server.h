#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace zumie::loopback {

// An HTTP or HTTPS server on 127.0.0.1, on a free port, run by a background thread for the lifetime
// of the object. It serves the files of one folder under /cgi-bin/zumie/, so that the diary CGI's
// address is CgiAddress() and a month page is PageAddress("zumie200512.html"); each file as
// RespondVersioned serves a page, with an ETag of its bytes and a Last-Modified of its time. Routes
// registered for a path answer in place of the file; they may be registered or replaced while the
// server runs. Every route answers the same over either transport. On Linux the server runs in this
// process; on Windows it runs in zumie-loopback-host, a Linux program beside Wine, driven over a
// control connection to the port named by ZUMIE_LOOPBACK_HOST_PORT, and `directory` is a Linux
// path.
class LoopbackServer {
 public:
  static constexpr char kFolder[] = "/cgi-bin/zumie/";
  // The self-signed certificate that Tls serves: no client trusts it unless told to.
  static constexpr char kTlsCertificate[] = ZUMIE_LOOPBACK_DIR "/loopback-self-signed.crt";

  enum class Transport { Http, Tls };

  // Throws std::runtime_error when the server cannot start (on Windows: when the host cannot be
  // reached).
  explicit LoopbackServer(std::filesystem::path directory = ZUMIE_SAMPLES_DIR,
                          Transport transport = Transport::Http);
  // Stops the server and returns once it has stopped; handlers that stall are woken and end.
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:PORT", or "https://127.0.0.1:PORT" over Tls.
  std::string BaseUrl() const;
  // The diary CGI: BaseUrl() + "/cgi-bin/zumie/zumie.cgi".
  std::string CgiAddress() const;
  // BaseUrl() + "/cgi-bin/zumie/" + name.
  std::string PageAddress(const std::string& name) const;
  // "/cgi-bin/zumie/" + name: the path that routes and counts are keyed by.
  static std::string PagePath(const std::string& name) { return kFolder + name; }

  // Routes. Each answers every request for `path` (a request path such as
  // PagePath("zumie200512.html")) and replaces any earlier route for it.

  // The status with a short HTML body, e.g. 404 or 500, and these header lines ("Name: value",
  // one a line), e.g. "Retry-After: 1".
  void RespondStatus(const std::string& path, int status, std::string headers = {});
  // A 200 with these bytes to a request whose Authorization header is `authorization` (such as
  // "Basic Ym9iOnMzY3IzdA=="); a 401 to any other.
  void RespondAuthorized(const std::string& path, std::string authorization, std::string body);
  // A 302 to `location`, e.g. "file:///etc/passwd", or the path's own address for a loop.
  void RespondRedirect(const std::string& path, const std::string& location);
  // A 200 with exactly these bytes (none for an empty body).
  void RespondBody(const std::string& path, std::string body);
  // A 200 with these header lines ("Name: value", one a line; a Content-Type among them replaces
  // text/html), then exactly these bytes as the body, with no framing or length added, then the
  // connection closes: a body chunked, compressed or cut by hand.
  void RespondRaw(const std::string& path, std::string headers, std::string body);
  // A page that answers conditional requests (RFC 9110, 13.1): a 200 with these validator header
  // lines ("ETag: ...", "Last-Modified: ...", either, both or none) and the body; a 304 with no
  // body to a request whose If-None-Match names its ETag (weak comparison, "*" too) or, without
  // an If-None-Match, whose If-Modified-Since is its Last-Modified, as this server sent it.
  void RespondVersioned(const std::string& path, std::string validators, std::string body);
  // Announces a Content-Length of `announced` bytes, sends `sent`, then closes the connection.
  void RespondCutOff(const std::string& path, std::string sent, std::size_t announced);
  // Announces a Content-Length of `announced` bytes, sends `sent`, then sends nothing more until
  // the server stops.
  void RespondStalled(const std::string& path, std::string sent, std::size_t announced);
  // A 200 sent with Content-Encoding gzip that inflates to `inflatedBytes` spaces; deflated as it
  // goes, so 1 GiB costs about 1 MB on the wire and little memory.
  void RespondGzipBomb(const std::string& path, std::uint64_t inflatedBytes);
  // A 200 that announces a large body and sends it at about `bytesPerSecond`, until the client
  // goes away or the server stops.
  void RespondTrickle(const std::string& path, std::size_t bytesPerSecond);
  // The first `count` requests for the path get `status`; later ones are answered as before.
  void FailFirst(const std::string& path, int count, int status = 500);

  // How many requests have arrived for the path, whatever they were answered with.
  int RequestCount(const std::string& path) const;
  // How many of them a versioned page (a served file, RespondVersioned) answered 304 Not
  // Modified, and how many bytes of bodies it sent for them.
  int NotModifiedCount(const std::string& path) const;
  std::uint64_t BodyBytesSent(const std::string& path) const;

 private:
  // The platform's server: cpp-httplib on Linux, the control connection on Windows.
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Transport transport_;
  int port_ = 0;
};

// A port on 127.0.0.1 that refuses connections: bound for the object's lifetime, so that no one
// else can take it, and never listening.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:PORT"
  std::string BaseUrl() const;

 private:
  // The bound socket.
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace zumie::loopback
