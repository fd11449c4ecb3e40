#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zumie::loopback {

// A TCP socket on 127.0.0.1, closed with the object. The one place where POSIX sockets and Winsock
// differ: socket_posix.cpp and socket_win32.cpp implement it, and the build picks one; socket.cpp
// holds what they share.
class Socket {
 public:
  // Connected to 127.0.0.1:port; throws std::runtime_error when that fails.
  static Socket Connect(int port);
  // Bound to a free port of 127.0.0.1 and never listening, so that connections to it are refused.
  static Socket BindUnlistening();

  // Takes over a socket of the platform (a file descriptor, or a Winsock SOCKET).
  explicit Socket(std::intptr_t handle) : handle_(handle) {}
  ~Socket();
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  int LocalPort() const;
  // Sends every byte; throws std::runtime_error when the connection fails first.
  void SendAll(std::string_view bytes);
  // Up to `size` bytes, at least one; 0 once the peer has closed; throws std::runtime_error on a
  // failure.
  std::size_t Receive(char* buffer, std::size_t size);
  // Ends both directions at once, waking a Receive blocked on another thread; the socket stays
  // open.
  void Shutdown();

 private:
  // The handle of no socket: -1, and Winsock's INVALID_SOCKET alike.
  static constexpr std::intptr_t kNoSocket = -1;
  // Closes the handle of the platform (socket_posix.cpp, socket_win32.cpp).
  static void Close(std::intptr_t handle);

  std::intptr_t handle_;
};

}  // namespace zumie::loopback
