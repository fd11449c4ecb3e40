/*
 * Serves prepared answers and files over real HTTP on 127.0.0.1. A GET is counted, then answered
 * by a failure still due, else by the route set for its path, else from directory_. Tests change
 * the tables while httplib's workers read them, so failures_, routes_ and requestCounts_ are
 * touched only under mutex_. The constructor returns once the accept loop runs, and the destructor
 * releases stalled answers before it joins the thread. RefusingPort is the counterpart: an address
 * where nothing listens.
 */
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <variant>

namespace zumie::testing {
namespace {

constexpr char kHost[] = "127.0.0.1";
constexpr char kHtml[] = "text/html";

std::string UrlOf(int port) { return std::string("http://") + kHost + ":" + std::to_string(port); }

// Sends a page as it is. A body given to set_content is compressed for a client that accepts it,
// which costs far more than the transfer itself on loopback.
void SendPage(httplib::Response& response, std::string bytes) {
  if (bytes.empty()) {
    response.set_content("", kHtml);
    return;
  }
  // The provider runs after this function has returned, so it must own the bytes; through the
  // shared pointer, copies of the lambda use one buffer.
  const auto page = std::make_shared<const std::string>(std::move(bytes));
  response.set_content_provider(
      page->size(), kHtml, [page](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        // Clamped to what is left: for a page of 10 bytes, offset 8 and length 5 send 2.
        return sink.write(page->data() + offset, std::min(length, page->size() - offset));
      });
}

struct Status {
  int code;
};
struct Redirect {
  std::string location;
};
struct Body {
  std::string bytes;
};
// Announces more bytes than it sends, say 100 with 5 sent, so the client sees the body end short.
// `announced` must be larger than the size of `sent` for that.
struct CutOff {
  std::string sent;
  std::size_t announced;
};
// Sends its first part as CutOff does, then keeps the connection open and silent until the server
// is destroyed. Until then it holds a worker.
struct Stalled {
  std::string sent;
  std::size_t announced;
};

// A name that stays inside the served folder: no separator, no "..", nothing hidden.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.front() != '.';
}

}  // namespace

// Never changed once stored: SetRoute puts a new one in its place, and a request already holding
// the old one finishes with it.
struct LoopbackServer::Route {
  std::variant<Status, Redirect, Body, CutOff, Stalled> answer;
};

LoopbackServer::LoopbackServer(std::filesystem::path directory)
    : directory_(std::move(directory)), server_(std::make_unique<httplib::Server>()) {
  // Requests to this server must go to it directly, whatever proxy the environment names.
  ::setenv("no_proxy", kHost, 1);

  // One request per connection, so that no worker waits on an idle connection at shutdown.
  server_->set_keep_alive_max_count(1);
  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    std::shared_ptr<const Route> route;
    // 0 means that no failure is due, so FailFirst needs a nonzero status.
    int failStatus = 0;
    {
      const std::lock_guard lock(mutex_);
      ++requestCounts_[request.path];
      if (auto failures = failures_.find(request.path);
          failures != failures_.end() && failures->second.left > 0) {
        // After FailFirst with count 2 and status 503, the first two requests for the path get 503
        // and the third gets its route or file.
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
      // substr throws when its start lies past the end, so a path shorter than the folder is cut
      // at its own length.
      const std::string name = request.path.substr(std::min(folder.size(), request.path.size()));
      std::ifstream in;
      if (request.path.starts_with(folder) && IsPlainFileName(name)) {
        in.open(directory_ / name, std::ios::binary);
      }
      if (!in) {
        response.status = 404;
        response.set_content("<html><body>not found</body></html>", kHtml);
        return;
      }
      SendPage(response, std::string{std::istreambuf_iterator<char>(in), {}});
      return;
    }
    std::visit(
        [&](const auto& answer) {
          using T = std::decay_t<decltype(answer)>;
          if constexpr (std::is_same_v<T, Status>) {
            response.status = answer.code;
            response.set_content(
                "<html><body>status " + std::to_string(answer.code) + "</body></html>", kHtml);
          } else if constexpr (std::is_same_v<T, Redirect>) {
            response.set_redirect(answer.location);
          } else if constexpr (std::is_same_v<T, Body>) {
            SendPage(response, answer.bytes);
          } else if constexpr (std::is_same_v<T, CutOff>) {
            // Returning false after the first part makes the server drop the connection.
            response.set_content_provider(
                answer.announced, kHtml,
                [sent = answer.sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                  if (offset == 0 && !sent.empty()) sink.write(sent.data(), sent.size());
                  return false;
                });
          } else {
            response.set_content_provider(
                answer.announced, kHtml,
                [this, sent = answer.sent](std::size_t offset, std::size_t,
                                           httplib::DataSink& sink) {
                  // httplib calls again with the offset moved on by what was written, so the
                  // second call falls through to the wait. With nothing to send first, the first
                  // call waits at once.
                  if (offset == 0 && !sent.empty()) {
                    sink.write(sent.data(), sent.size());
                    return true;
                  }
                  while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                  return false;
                });
          }
        },
        route->answer);
  });

  // The accept loop wakes every 100 ms, so that a stop is never missed.
  server_->set_idle_interval(0, 100000);
  // Bound before the thread starts, so the port is known to the caller and a failure can throw
  // while there is no running thread to join.
  port_ = server_->bind_to_any_port(kHost);
  if (port_ <= 0) throw std::runtime_error("the loopback server cannot bind a port");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop that comes before the accept loop runs would be lost, so wait for the loop.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
  // Must be set before the join: the listening thread waits for its workers, and a stalled one
  // leaves its loop only when it sees this flag.
  stopping_ = true;
  server_->stop();
  thread_.join();
}

std::string LoopbackServer::BaseUrl() const { return UrlOf(port_); }

std::string LoopbackServer::CgiAddress() const { return PageAddress("zumie.cgi"); }

std::string LoopbackServer::PageAddress(const std::string& name) const {
  return BaseUrl() + PagePath(name);
}

void LoopbackServer::SetRoute(const std::string& path, Route route) {
  const std::lock_guard lock(mutex_);
  routes_[path] = std::make_shared<const Route>(std::move(route));
}

void LoopbackServer::RespondStatus(const std::string& path, int status) {
  SetRoute(path, {Status{status}});
}

void LoopbackServer::RespondRedirect(const std::string& path, const std::string& location) {
  SetRoute(path, {Redirect{location}});
}

void LoopbackServer::RespondBody(const std::string& path, std::string body) {
  SetRoute(path, {Body{std::move(body)}});
}

void LoopbackServer::RespondCutOff(const std::string& path, std::string sent,
                                   std::size_t announced) {
  SetRoute(path, {CutOff{std::move(sent), announced}});
}

void LoopbackServer::RespondStalled(const std::string& path, std::string sent,
                                    std::size_t announced) {
  SetRoute(path, {Stalled{std::move(sent), announced}});
}

void LoopbackServer::FailFirst(const std::string& path, int count, int status) {
  const std::lock_guard lock(mutex_);
  failures_[path] = {count, status};
}

int LoopbackServer::RequestCount(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto found = requestCounts_.find(path);
  return found == requestCounts_.end() ? 0 : found->second;
}

// The socket is bound but never listens, so connections to the port are refused. Holding it open
// for the object's lifetime keeps the system from giving the port to another program.
RefusingPort::RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  if (fd_ < 0) throw std::runtime_error("cannot make a socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Port 0 lets the system choose, and getsockname then reads the choice back. The socket is
  // closed by hand on failure because the destructor does not run when a constructor throws.
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd_);
    throw std::runtime_error("cannot bind a port on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() { ::close(fd_); }

std::string RefusingPort::BaseUrl() const { return UrlOf(port_); }

}  // namespace zumie::testing
