/*
 * Keeps one owner per handle: a move leaves kNoSocket behind, which is not closed.
 */
#include "loopback/socket.h"

#include <utility>

namespace zumie::loopback {

Socket::~Socket() {
  if (handle_ != kNoSocket) Close(handle_);
}

Socket::Socket(Socket&& other) noexcept : handle_(std::exchange(other.handle_, kNoSocket)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
  // Without this check, a self-move would keep a closed handle.
  if (this != &other) {
    if (handle_ != kNoSocket) Close(handle_);
    handle_ = std::exchange(other.handle_, kNoSocket);
  }
  return *this;
}

}  // namespace zumie::loopback
