#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace zumie::loopback {

// zumie-loopback-host's control port on 127.0.0.1: each connection to it is served on a thread of
// its own (ServeControlConnection), and runs one LoopbackServer.
class ControlHost {
 public:
  // Throws std::runtime_error when no port can be bound.
  ControlHost();
  // Closes the port, ends every connection, stops their servers, and joins every thread.
  ~ControlHost();
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;

  int Port() const { return port_; }

 private:
  struct Connection;
  void AcceptConnections();

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  // Held while the list changes, and by the stop that ends every connection in it.
  std::mutex mutex_;
  std::list<std::unique_ptr<Connection>> connections_;
  std::thread acceptor_;
};

}  // namespace zumie::loopback
