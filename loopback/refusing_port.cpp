/*
 * Reserves a loopback port by holding a bound socket from construction to destruction.
 */
#include "loopback/loopback_server.h"
#include "loopback/socket.h"

namespace zumie::loopback {

struct RefusingPort::Impl {
  Socket socket = Socket::BindUnlistening();
};

// impl_ is declared before port_, so the socket is bound before its port is read.
RefusingPort::RefusingPort() : impl_(std::make_unique<Impl>()), port_(impl_->socket.LocalPort()) {}

RefusingPort::~RefusingPort() = default;

}  // namespace zumie::loopback
