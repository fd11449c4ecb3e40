/*
 * Implements Socket with POSIX calls on IPv4 loopback addresses. Connect and BindUnlistening each
 * wrap a new descriptor in a Socket before using it, so a throw on a later step still closes it.
 * Failed calls become exceptions carrying the text of errno, while interrupted sends and receives
 * are tried again.
 */
#include "loopback/socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zumie::loopback {
namespace {

// Reads errno, so call it straight after the call that failed, before another can overwrite it.
std::runtime_error Failure(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

// Port and address are stored in network byte order: port 8080 (0x1F90) becomes the bytes 1F 90.
// The port must fit in 16 bits.
sockaddr_in LoopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

Socket NewSocket() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw Failure("cannot make a socket");
  return Socket(fd);
}

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

Socket Socket::Connect(int port) {
  Socket socket = NewSocket();
  const sockaddr_in address = LoopbackAddress(port);
  if (::connect(Fd(socket.handle_), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
      0) {
    throw Failure("cannot connect to 127.0.0.1:" + std::to_string(port));
  }
  return socket;
}

Socket Socket::BindUnlistening() {
  Socket socket = NewSocket();
  // Port 0 lets the kernel pick a free port; LocalPort then reads which one it chose.
  const sockaddr_in address = LoopbackAddress(0);
  if (::bind(Fd(socket.handle_), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
      0) {
    throw Failure("cannot bind a port on 127.0.0.1");
  }
  return socket;
}

void Socket::Close(std::intptr_t handle) { ::close(Fd(handle)); }

int Socket::LocalPort() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(Fd(handle_), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw Failure("cannot read a socket's port");
  }
  return ntohs(address.sin_port);
}

void Socket::SendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL: a peer that has gone is an error here, not a SIGPIPE.
    const ssize_t sent = ::send(Fd(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0) throw Failure("cannot send on a loopback connection");
    // send may take only part of the bytes: if it takes 4 of 10, the next round sends the other 6.
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

std::size_t Socket::Receive(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t received = ::recv(Fd(handle_), buffer, size, 0);
    // Zero is a result, not an error: the peer has closed. A `size` of 0 would give the same
    // answer, so pass a larger one.
    if (received >= 0) return static_cast<std::size_t>(received);
    if (errno != EINTR) throw Failure("cannot receive on a loopback connection");
  }
}

// Leaves the descriptor open, so its number cannot be reused while another thread is still in
// Receive.
void Socket::Shutdown() { ::shutdown(Fd(handle_), SHUT_RDWR); }

}  // namespace zumie::loopback
