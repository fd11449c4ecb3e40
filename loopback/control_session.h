#pragma once

#include "loopback/socket.h"

namespace zumie::loopback {

// Serves one control connection (loopback/control_protocol.h) until it ends: runs the
// LoopbackServer that its serve asks for, sets its routes, reads its counts, and stops it at stop
// or when the connection ends. Throws std::runtime_error when the connection fails.
void ServeControlConnection(Socket& connection);

}  // namespace zumie::loopback
