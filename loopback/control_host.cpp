/*
 * Listens on a loopback port and serves each accepted connection on its own thread. The
 * constructor binds and listens before it starts the accepting thread, so the port is known once
 * it returns. That thread adds connections to the list under the mutex and joins those that have
 * ended. The destructor sets the stop flag and shuts the sockets down under the same mutex, then
 * joins the acceptor before the connections.
 */
#include "loopback/control_host.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "loopback/control_session.h"
#include "loopback/socket.h"

namespace zumie::loopback {

struct ControlHost::Connection {
  explicit Connection(Socket accepted) : socket(std::move(accepted)) {}

  Socket socket;
  std::thread thread;
  // Set as the last step of the connection's thread, so a join after reading true has next to
  // nothing to wait for.
  std::atomic<bool> ended{false};
};

namespace {

void Serve(Socket& socket) {
  // An exception that left a thread's function would end the whole process, so it stops here.
  try {
    ServeControlConnection(socket);
  } catch (const std::exception& error) {
    std::cerr << "zumie-loopback-host: a control connection failed: " << error.what() << '\n';
  }
  // The client learns that its server has stopped when the connection ends.
  socket.Shutdown();
}

}  // namespace

ControlHost::ControlHost() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  if (listener_ < 0) {
    throw std::runtime_error(std::string("cannot make a socket: ") + std::strerror(errno));
  }
  // The port stays zero, which lets the system pick a free one; getsockname below writes the
  // chosen port back into this struct.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, SOMAXCONN) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Taken before close, which may change errno.
    const std::string cause = std::strerror(errno);
    ::close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1: " + cause);
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptConnections(); });
}

ControlHost::~ControlHost() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    // Wakes the accept below, as it does the receive of each connection.
    ::shutdown(listener_, SHUT_RDWR);
    for (const auto& connection : connections_) connection->socket.Shutdown();
  }
  // The acceptor goes first: once it has ended nothing else changes the list, so the loop below
  // needs no lock.
  acceptor_.join();
  for (const auto& connection : connections_) connection->thread.join();
  ::close(listener_);
}

void ControlHost::AcceptConnections() {
  while (!stopping_) {
    const int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted < 0) {
      if (stopping_ || errno == EINTR || errno == ECONNABORTED) continue;
      // Out of descriptors or memory, say: the next try may do.
      std::cerr << "zumie-loopback-host: cannot accept a connection: " << std::strerror(errno)
                << '\n';
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    Socket socket(accepted);
    const std::lock_guard lock(mutex_);
    // Tested again under the lock: the destructor has either shut down a connection already in the
    // list or set this flag before one could be added.
    if (stopping_) return;
    // The threads of connections that have ended are joined as new ones come.
    connections_.remove_if([](const std::unique_ptr<Connection>& connection) {
      if (!connection->ended) return false;
      connection->thread.join();
      return true;
    });
    Connection& connection =
        *connections_.emplace_back(std::make_unique<Connection>(std::move(socket)));
    connection.thread = std::thread([&connection] {
      Serve(connection.socket);
      connection.ended = true;
    });
  }
}

}  // namespace zumie::loopback
