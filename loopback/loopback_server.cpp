#include "loopback/loopback_server.h"

#include <httplib.h>
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace zumie::loopback {
namespace {

constexpr char kHost[] = "127.0.0.1";
constexpr char kHtml[] = "text/html";

// Test-only key material, committed beside the server; it guards nothing.
constexpr char kTlsKey[] = ZUMIE_LOOPBACK_DIR "/loopback-self-signed.key";

std::unique_ptr<httplib::Server> MakeServer(LoopbackServer::Transport transport) {
  if (transport == LoopbackServer::Transport::Http) return std::make_unique<httplib::Server>();
  auto server = std::make_unique<httplib::SSLServer>(LoopbackServer::kTlsCertificate, kTlsKey);
  if (!server->is_valid()) {
    throw std::runtime_error("the loopback server cannot load its TLS certificate and key");
  }
  return server;
}

// Sends a page as it is. A body given to set_content is compressed for a client that accepts it,
// which costs far more than the transfer itself on loopback.
void SendPage(httplib::Response& response, std::string bytes) {
  if (bytes.empty()) {
    response.set_content("", kHtml);
    return;
  }
  const auto page = std::make_shared<const std::string>(std::move(bytes));
  response.set_content_provider(
      page->size(), kHtml, [page](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(page->data() + offset, std::min(length, page->size() - offset));
      });
}

struct Status {
  int code;
  std::string headers;
};
struct Redirect {
  std::string location;
};
struct Authorized {
  std::string authorization;
  std::string body;
};
struct Body {
  std::string bytes;
};
struct Raw {
  std::string headers;
  std::string body;
};
struct Versioned {
  std::string validators;
  std::string body;
};
struct CutOff {
  std::string sent;
  std::size_t announced;
};
struct Stalled {
  std::string sent;
  std::size_t announced;
};
struct GzipBomb {
  std::uint64_t inflatedBytes;
};
struct Trickle {
  std::size_t bytesPerSecond;
};

// cpp-httplib compresses a chunked body of a text type itself, with gzip or br, when the client
// accepts it, which would wrap the bomb a second time; it leaves this type alone.
constexpr char kBombType[] = "application/octet-stream";
// What a trickle announces: far more than any test waits for.
constexpr std::size_t kTrickleAnnounced = std::size_t{1} << 30;

// Deflates `inflatedBytes` spaces into a gzip stream a piece at a time, straight into the sink.
// False when the client has gone, the server is stopping, or zlib fails.
bool SendGzipBomb(std::uint64_t inflatedBytes, const std::atomic<bool>& stopping,
                  httplib::DataSink& sink) {
  z_stream stream{};
  // windowBits 15 + 16: the gzip wrapper.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    return false;
  }
  const std::unique_ptr<z_stream, decltype(&deflateEnd)> end(&stream, &deflateEnd);
  std::vector<Bytef> input(64 * 1024, ' ');
  std::vector<Bytef> output(16 * 1024);
  std::uint64_t left = inflatedBytes;
  int flush = Z_NO_FLUSH;
  int result = Z_OK;
  // Every round takes in input or gives out output, so the rounds end with the stream.
  while (result != Z_STREAM_END) {
    if (stopping) return false;
    if (stream.avail_in == 0 && flush != Z_FINISH) {
      const auto piece = std::min<std::uint64_t>(left, input.size());
      stream.next_in = input.data();
      stream.avail_in = static_cast<uInt>(piece);
      left -= piece;
      if (left == 0) flush = Z_FINISH;
    }
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    result = deflate(&stream, flush);
    if (result == Z_STREAM_ERROR) return false;
    const std::size_t produced = output.size() - stream.avail_out;
    if (produced > 0 && !sink.write(reinterpret_cast<const char*>(output.data()), produced)) {
      return false;
    }
  }
  sink.done();
  return true;
}

// The value of the named header among header lines ("Name: value", one a line), or empty.
std::string HeaderOf(const std::string& lines, std::string_view name) {
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < colon; ++i) {
      same = same && std::tolower(static_cast<unsigned char>(line[i])) ==
                         std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (!same) continue;
    const std::size_t start = line.find_first_not_of(' ', colon + 1);
    return start == std::string::npos ? std::string() : line.substr(start);
  }
  return {};
}

// An entity tag without its weakness mark, for the weak comparison of If-None-Match.
std::string_view Opaque(std::string_view tag) {
  if (tag.starts_with("W/")) tag.remove_prefix(2);
  return tag;
}

// Whether a request's conditions say that the client holds the version that the validators name.
bool ClientHoldsVersion(const httplib::Request& request, const std::string& validators) {
  const std::string etag = HeaderOf(validators, "ETag");
  if (request.has_header("If-None-Match")) {
    if (etag.empty()) return false;
    const std::string tags = request.get_header_value("If-None-Match");
    std::string_view list = tags;
    while (!list.empty()) {
      const std::size_t comma = list.find(',');
      std::string_view tag = list.substr(0, comma);
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
      while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
      while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
      if (tag == "*" || Opaque(tag) == Opaque(etag)) return true;
    }
    return false;
  }
  const std::string modified = HeaderOf(validators, "Last-Modified");
  return !modified.empty() && request.get_header_value("If-Modified-Since") == modified;
}

// The validators of a served file: an ETag of its bytes and its time as an HTTP date. The tag is
// FNV-1a taken eight bytes at a step, so that hashing a 100 MB page does not slow its download.
std::string FileValidators(const std::filesystem::path& path, std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto mix = [&hash](std::uint64_t value) {
    hash ^= value;
    hash *= 1099511628211ull;
  };
  std::size_t at = 0;
  for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    mix(word);
  }
  for (; at < bytes.size(); ++at) mix(static_cast<unsigned char>(bytes[at]));
  char etag[32];
  std::snprintf(etag, sizeof etag, "\"%016llx\"", static_cast<unsigned long long>(hash));
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) return std::string("ETag: ") + etag;
  const std::time_t time =
      std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  std::tm utc{};
  gmtime_r(&time, &utc);
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char date[64];
  std::snprintf(date, sizeof date, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday],
                utc.tm_mday, kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                utc.tm_sec);
  return std::string("ETag: ") + etag + "\nLast-Modified: " + date;
}

// Answers a request for a page of these validators: 304 when the client holds it, else the page.
// The bytes of the body sent.
std::size_t SendVersioned(const httplib::Request& request, httplib::Response& response,
                          const std::string& validators, std::string body) {
  std::istringstream lines(validators);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    response.set_header(line.substr(0, colon), HeaderOf(line, line.substr(0, colon)));
  }
  if (ClientHoldsVersion(request, validators)) {
    response.status = 304;
    return 0;
  }
  const std::size_t bytes = body.size();
  SendPage(response, std::move(body));
  return bytes;
}

// A name that stays inside the served folder: no separator, no "..", nothing hidden.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.front() != '.';
}

struct Route {
  std::variant<Status, Redirect, Authorized, Body, Raw, Versioned, CutOff, Stalled, GzipBomb,
               Trickle>
      answer;
};

}  // namespace

struct LoopbackServer::Impl {
  Impl(std::filesystem::path directory, Transport transport);
  ~Impl();
  void Answer(const httplib::Request& request, httplib::Response& response);
  void SetRoute(const std::string& path, Route route);
  // Counts a versioned page's answer: a 304, or the bytes of its body.
  void CountVersioned(const std::string& path, const httplib::Response& response,
                      std::size_t bodyBytes);

  std::filesystem::path directory_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};

  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const Route>> routes_;
  struct Failures {
    int left;
    int status;
  };
  std::map<std::string, Failures> failures_;
  std::map<std::string, int> requestCounts_;
  std::map<std::string, int> notModifiedCounts_;
  std::map<std::string, std::uint64_t> bodyBytes_;

  std::thread thread_;
};

LoopbackServer::Impl::Impl(std::filesystem::path directory, Transport transport)
    : directory_(std::move(directory)), server_(MakeServer(transport)) {
  // Requests to this server must go to it directly, whatever proxy the environment names.
  ::setenv("no_proxy", kHost, 1);

  // One request per connection, so that no worker waits on an idle connection at shutdown.
  server_->set_keep_alive_max_count(1);
  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    Answer(request, response);
  });

  // The accept loop wakes every 100 ms, so that a stop is never missed.
  server_->set_idle_interval(0, 100000);
  port_ = server_->bind_to_any_port(kHost);
  if (port_ <= 0) throw std::runtime_error("the loopback server cannot bind a port");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop that comes before the accept loop runs would be lost, so wait for the loop.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::Impl::~Impl() {
  stopping_ = true;
  server_->stop();
  thread_.join();
}

void LoopbackServer::Impl::Answer(const httplib::Request& request, httplib::Response& response) {
  std::shared_ptr<const Route> route;
  int failStatus = 0;
  {
    const std::lock_guard lock(mutex_);
    ++requestCounts_[request.path];
    if (auto failures = failures_.find(request.path);
        failures != failures_.end() && failures->second.left > 0) {
      --failures->second.left;
      failStatus = failures->second.status;
    }
    if (auto found = routes_.find(request.path); found != routes_.end()) route = found->second;
  }
  if (failStatus != 0) {
    response.status = failStatus;
    response.set_content("<html><body>temporary failure</body></html>", kHtml);
    return;
  }
  if (!route) {
    const std::string folder = kFolder;
    const std::string name = request.path.substr(std::min(folder.size(), request.path.size()));
    std::ifstream in;
    if (request.path.starts_with(folder) && IsPlainFileName(name)) {
      in.open(directory_ / name, std::ios::binary);
    }
    if (!in.is_open()) {
      response.status = 404;
      response.set_content("<html><body>not found</body></html>", kHtml);
      return;
    }
    std::string bytes = (std::ostringstream() << in.rdbuf()).str();
    const std::string validators = FileValidators(directory_ / name, bytes);
    CountVersioned(request.path, response, SendVersioned(request, response, validators, bytes));
    return;
  }
  std::visit(
      [&](const auto& answer) {
        using T = std::decay_t<decltype(answer)>;
        if constexpr (std::is_same_v<T, Status>) {
          response.status = answer.code;
          std::istringstream lines(answer.headers);
          for (std::string line; std::getline(lines, line);) {
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            response.set_header(line.substr(0, colon),
                                line.substr(line.find_first_not_of(' ', colon + 1)));
          }
          response.set_content(
              "<html><body>status " + std::to_string(answer.code) + "</body></html>", kHtml);
        } else if constexpr (std::is_same_v<T, Versioned>) {
          CountVersioned(request.path, response,
                         SendVersioned(request, response, answer.validators, answer.body));
        } else if constexpr (std::is_same_v<T, Redirect>) {
          response.set_redirect(answer.location);
        } else if constexpr (std::is_same_v<T, Authorized>) {
          if (request.get_header_value("Authorization") == answer.authorization) {
            SendPage(response, answer.body);
          } else {
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"diary\"");
            response.set_content("<html><body>status 401</body></html>", kHtml);
          }
        } else if constexpr (std::is_same_v<T, Body>) {
          SendPage(response, answer.bytes);
        } else if constexpr (std::is_same_v<T, Raw>) {
          std::string type = kHtml;
          std::istringstream lines(answer.headers);
          for (std::string line; std::getline(lines, line);) {
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            const std::string name = line.substr(0, colon);
            const std::string value = line.substr(line.find_first_not_of(' ', colon + 1));
            if (name == "Content-Type") {
              type = value;
            } else {
              response.set_header(name, value);
            }
          }
          // Without a length the server adds no framing and closes the connection after the body.
          response.set_content_provider(
              type, [body = answer.body](std::size_t offset, httplib::DataSink& sink) {
                if (offset == 0 && !body.empty()) sink.write(body.data(), body.size());
                sink.done();
                return true;
              });
        } else if constexpr (std::is_same_v<T, CutOff>) {
          // Returning false after the first part makes the server drop the connection.
          response.set_content_provider(
              answer.announced, kHtml,
              [sent = answer.sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset == 0 && !sent.empty()) sink.write(sent.data(), sent.size());
                return false;
              });
        } else if constexpr (std::is_same_v<T, Stalled>) {
          response.set_content_provider(
              answer.announced, kHtml,
              [this, sent = answer.sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset == 0 && !sent.empty()) {
                  sink.write(sent.data(), sent.size());
                  return true;
                }
                while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return false;
              });
        } else if constexpr (std::is_same_v<T, GzipBomb>) {
          // The compressed length is not known before the end, so the body goes out chunked.
          response.set_header("Content-Encoding", "gzip");
          response.set_chunked_content_provider(
              kBombType,
              [this, inflated = answer.inflatedBytes](std::size_t, httplib::DataSink& sink) {
                return SendGzipBomb(inflated, stopping_, sink);
              });
        } else {
          // Each call sends what is due by now, or waits 10 ms when nothing is; cpp-httplib
          // makes no further call once the server stops.
          response.set_content_provider(
              kTrickleAnnounced, kHtml,
              [rate = answer.bytesPerSecond, start = std::chrono::steady_clock::now(),
               filler = std::string(4096, ' ')](std::size_t offset, std::size_t length,
                                                httplib::DataSink& sink) {
                const std::chrono::duration<double> elapsed =
                    std::chrono::steady_clock::now() - start;
                const auto due = static_cast<std::size_t>(elapsed.count() * rate);
                if (due <= offset) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  return true;
                }
                return sink.write(filler.data(), std::min({due - offset, length, filler.size()}));
              });
        }
      },
      route->answer);
}

void LoopbackServer::Impl::CountVersioned(const std::string& path,
                                          const httplib::Response& response,
                                          std::size_t bodyBytes) {
  const std::lock_guard lock(mutex_);
  if (response.status == 304) ++notModifiedCounts_[path];
  bodyBytes_[path] += bodyBytes;
}

void LoopbackServer::Impl::SetRoute(const std::string& path, Route route) {
  const std::lock_guard lock(mutex_);
  routes_[path] = std::make_shared<const Route>(std::move(route));
}

LoopbackServer::LoopbackServer(std::filesystem::path directory, Transport transport)
    : impl_(std::make_unique<Impl>(std::move(directory), transport)),
      transport_(transport),
      port_(impl_->port_) {}

LoopbackServer::~LoopbackServer() = default;

void LoopbackServer::RespondStatus(const std::string& path, int status, std::string headers) {
  impl_->SetRoute(path, {Status{status, std::move(headers)}});
}

void LoopbackServer::RespondRedirect(const std::string& path, const std::string& location) {
  impl_->SetRoute(path, {Redirect{location}});
}

void LoopbackServer::RespondAuthorized(const std::string& path, std::string authorization,
                                       std::string body) {
  impl_->SetRoute(path, {Authorized{std::move(authorization), std::move(body)}});
}

void LoopbackServer::RespondBody(const std::string& path, std::string body) {
  impl_->SetRoute(path, {Body{std::move(body)}});
}

void LoopbackServer::RespondRaw(const std::string& path, std::string headers, std::string body) {
  impl_->SetRoute(path, {Raw{std::move(headers), std::move(body)}});
}

void LoopbackServer::RespondVersioned(const std::string& path, std::string validators,
                                      std::string body) {
  impl_->SetRoute(path, {Versioned{std::move(validators), std::move(body)}});
}

void LoopbackServer::RespondCutOff(const std::string& path, std::string sent,
                                   std::size_t announced) {
  impl_->SetRoute(path, {CutOff{std::move(sent), announced}});
}

void LoopbackServer::RespondStalled(const std::string& path, std::string sent,
                                    std::size_t announced) {
  impl_->SetRoute(path, {Stalled{std::move(sent), announced}});
}

void LoopbackServer::RespondGzipBomb(const std::string& path, std::uint64_t inflatedBytes) {
  impl_->SetRoute(path, {GzipBomb{inflatedBytes}});
}

void LoopbackServer::RespondTrickle(const std::string& path, std::size_t bytesPerSecond) {
  impl_->SetRoute(path, {Trickle{bytesPerSecond}});
}

void LoopbackServer::FailFirst(const std::string& path, int count, int status) {
  const std::lock_guard lock(impl_->mutex_);
  impl_->failures_[path] = {count, status};
}

int LoopbackServer::RequestCount(const std::string& path) const {
  const std::lock_guard lock(impl_->mutex_);
  const auto found = impl_->requestCounts_.find(path);
  return found == impl_->requestCounts_.end() ? 0 : found->second;
}

int LoopbackServer::NotModifiedCount(const std::string& path) const {
  const std::lock_guard lock(impl_->mutex_);
  const auto found = impl_->notModifiedCounts_.find(path);
  return found == impl_->notModifiedCounts_.end() ? 0 : found->second;
}

std::uint64_t LoopbackServer::BodyBytesSent(const std::string& path) const {
  const std::lock_guard lock(impl_->mutex_);
  const auto found = impl_->bodyBytes_.find(path);
  return found == impl_->bodyBytes_.end() ? 0 : found->second;
}

}  // namespace zumie::loopback
