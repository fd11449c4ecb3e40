/*
 * Implements the loopback TCP sockets on Winsock. Connect and BindUnlistening both go through
 * NewSocket, which starts Winsock before the first handle is made, and return a Socket that
 * carries the handle as a signed integer; Handle turns it back into a SOCKET for the system calls.
 * Addresses are IPv4 127.0.0.1. A failed call becomes a std::runtime_error with the Winsock error
 * number, except in Close and Shutdown, which ignore the result.
 */
#include "loopback/socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

namespace zumie::loopback {
namespace {

// Reads the thread's last Winsock error itself, so it must come right after the failed call,
// before another Winsock call can replace that error.
std::runtime_error Failure(const std::string& what) {
  return std::runtime_error(what + ": Winsock error " + std::to_string(WSAGetLastError()));
}

// Winsock is started once, on the first socket, and cleaned up at exit, after every static object
// that made a socket later.
void StartWinsock() {
  struct Winsock {
    Winsock() {
      WSADATA data;
      // WSAStartup returns its error directly; WSAGetLastError cannot be relied on until Winsock
      // has started, so Failure is not used here.
      if (const int error = WSAStartup(MAKEWORD(2, 2), &data); error != 0) {
        throw std::runtime_error("cannot start Winsock: error " + std::to_string(error));
      }
    }
    ~Winsock() { WSACleanup(); }
  };
  // If the constructor throws, the static stays uninitialised and the next NewSocket tries again.
  static const Winsock winsock;
}

sockaddr_in LoopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

Socket NewSocket() {
  StartWinsock();
  // Not inherited by child processes, as SOCK_CLOEXEC does on Linux.
  const SOCKET handle =
      WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (handle == INVALID_SOCKET) throw Failure("cannot make a socket");
  return Socket(static_cast<std::intptr_t>(handle));
}

// Socket keeps a SOCKET in a signed integer, where INVALID_SOCKET is its "no socket".
static_assert(static_cast<std::intptr_t>(INVALID_SOCKET) == -1);

SOCKET Handle(std::intptr_t handle) { return static_cast<SOCKET>(handle); }

}  // namespace

Socket Socket::Connect(int port) {
  Socket socket = NewSocket();
  const sockaddr_in address = LoopbackAddress(port);
  if (::connect(Handle(socket.handle_), reinterpret_cast<const sockaddr*>(&address),
                sizeof address) != 0) {
    throw Failure("cannot connect to 127.0.0.1:" + std::to_string(port));
  }
  return socket;
}

Socket Socket::BindUnlistening() {
  Socket socket = NewSocket();
  // Port 0 lets the system choose a free port, which LocalPort can then report.
  const sockaddr_in address = LoopbackAddress(0);
  if (::bind(Handle(socket.handle_), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
      0) {
    throw Failure("cannot bind a port on 127.0.0.1");
  }
  return socket;
}

void Socket::Close(std::intptr_t handle) { ::closesocket(Handle(handle)); }

int Socket::LocalPort() const {
  sockaddr_in address{};
  int length = sizeof address;
  if (::getsockname(Handle(handle_), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw Failure("cannot read a socket's port");
  }
  return ntohs(address.sin_port);
}

void Socket::SendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    // send takes an int length, so a view longer than INT_MAX goes out in several pieces.
    const int piece = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    const int sent = ::send(Handle(handle_), bytes.data(), piece, 0);
    if (sent == SOCKET_ERROR) throw Failure("cannot send on a loopback connection");
    // send may take less than it was offered: after 3 of 10 bytes, the loop goes on with the other
    // 7.
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

std::size_t Socket::Receive(char* buffer, std::size_t size) {
  const int piece = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
  const int received = ::recv(Handle(handle_), buffer, piece, 0);
  if (received == SOCKET_ERROR) throw Failure("cannot receive on a loopback connection");
  // For a nonzero size, 0 means that the peer has finished sending.
  return static_cast<std::size_t>(received);
}

void Socket::Shutdown() { ::shutdown(Handle(handle_), SD_BOTH); }

}  // namespace zumie::loopback
