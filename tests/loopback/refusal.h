#pragma once

#include <chrono>
#include <stdexcept>
#include <thread>

#include "loopback/socket.h"

namespace zumie::loopback {

// Whether connections to 127.0.0.1:port are refused: nothing listens there.
inline bool Refuses(int port) {
  try {
    Socket::Connect(port);
    return false;
  } catch (const std::runtime_error&) {
    return true;
  }
}

// Whether the port refuses within a few seconds, for a server that stops on its own.
inline bool RefusesSoon(int port) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!Refuses(port) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Refuses(port);
}

}  // namespace zumie::loopback
