/*
 * Builds the URLs of the test servers from a scheme, the IPv4 loopback address and a port; page
 * addresses extend the server's base URL and so follow its transport.
 */
#include "loopback/loopback_server.h"

namespace zumie::loopback {
namespace {

std::string UrlOf(const char* scheme, int port) {
  return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
}

}  // namespace

std::string LoopbackServer::BaseUrl() const {
  return UrlOf(transport_ == Transport::Tls ? "https" : "http", port_);
}

std::string LoopbackServer::CgiAddress() const { return PageAddress("zumie.cgi"); }

std::string LoopbackServer::PageAddress(const std::string& name) const {
  return BaseUrl() + PagePath(name);
}

std::string RefusingPort::BaseUrl() const { return UrlOf("http", port_); }

}  // namespace zumie::loopback
