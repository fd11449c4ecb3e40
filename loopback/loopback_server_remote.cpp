// LoopbackServer where the server cannot run in the process (Windows): zumie-loopback-host runs it,
// and each server's calls go over a control connection of its own.
#include "loopback/loopback_server.h"

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>

#include "loopback/control_protocol.h"
#include "loopback/socket.h"

namespace zumie::loopback {
namespace {

constexpr char kHostPortVariable[] = "ZUMIE_LOOPBACK_HOST_PORT";

// Takes the port from the environment on each call. An unset variable and one that does not parse
// give different messages, and both name the variable, so a failed test run points at its setup.
int HostPort() {
  const char* const value = std::getenv(kHostPortVariable);
  if (value == nullptr) {
    throw std::runtime_error(std::string(kHostPortVariable) +
                             " is not set: it names the control port of zumie-loopback-host, "
                             "which cmake/wine-test-runner.sh starts");
  }
  try {
    return control::ParseNumber<int>(value);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string(kHostPortVariable) + " is no port: " + error.what());
  }
}

// Rewords a failed connection so that the message names the variable the port came from as well as
// the socket's own error.
Socket ConnectToHost(int port) {
  try {
    return Socket::Connect(port);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error("cannot reach zumie-loopback-host at the port that " +
                             std::string(kHostPortVariable) + " names: " + error.what());
  }
}

}  // namespace

// One control connection per server. Commands after kServe carry no server identity, so the
// connection itself tells the host which server is meant.
struct LoopbackServer::Impl {
  Impl() : socket(ConnectToHost(HostPort())), reader(socket) {}

  // The host's answer to one command; the calls of several threads take turns.
  std::string Call(const char* verb, std::initializer_list<std::string_view> arguments) {
    // Held over both the send and the read: otherwise two threads could interleave their commands,
    // or one could read the reply meant for the other.
    const std::lock_guard lock(mutex);
    try {
      socket.SendAll(control::EncodeCommand(verb, arguments));
      return control::ReadReply(reader);
    } catch (const std::runtime_error& error) {
      // Adds the verb, since the error of a broken connection would not tell which command was
      // under way.
      throw std::runtime_error("zumie-loopback-host, " + std::string(verb) + ": " + error.what());
    }
  }

  std::mutex mutex;
  Socket socket;
  // Declared after socket because it is constructed from it, and members are initialised in the
  // order of declaration.
  control::Reader reader;
};

LoopbackServer::LoopbackServer(std::filesystem::path directory, Transport transport)
    : impl_(std::make_unique<Impl>()), transport_(transport) {
  // The path crosses to Linux as UTF-8 with forward slashes, not in Windows' wide form. The named
  // local keeps the bytes alive while the view passed to Call points at them.
  const std::u8string folder = directory.generic_u8string();
  // kServe has to be the first command, and its reply is the port in decimal. If this throws, the
  // destructor does not run, but impl_ is still destroyed and its socket closed.
  port_ = control::ParseNumber<int>(impl_->Call(
      control::kServe, {transport == Transport::Tls ? control::kTls : control::kHttp,
                        {reinterpret_cast<const char*>(folder.data()), folder.size()}}));
}

LoopbackServer::~LoopbackServer() {
  try {
    // The exception must not leave the destructor, as that would end the process.
    impl_->Call(control::kStop, {});
  } catch (const std::runtime_error& error) {
    // The host stops the server anyway once the connection closes.
    std::cerr << error.what() << '\n';
  }
}

void LoopbackServer::RespondStatus(const std::string& path, int status, std::string headers) {
  impl_->Call(control::kStatus, {path, std::to_string(status), std::move(headers)});
}

void LoopbackServer::RespondAuthorized(const std::string& path, std::string authorization,
                                       std::string body) {
  impl_->Call(control::kAuthorized, {path, std::move(authorization), std::move(body)});
}

void LoopbackServer::RespondRedirect(const std::string& path, const std::string& location) {
  impl_->Call(control::kRedirect, {path, location});
}

void LoopbackServer::RespondBody(const std::string& path, std::string body) {
  impl_->Call(control::kBody, {path, body});
}

void LoopbackServer::RespondRaw(const std::string& path, std::string headers, std::string body) {
  impl_->Call(control::kRaw, {path, headers, body});
}

void LoopbackServer::RespondVersioned(const std::string& path, std::string validators,
                                      std::string body) {
  impl_->Call(control::kVersioned, {path, validators, body});
}

void LoopbackServer::RespondCutOff(const std::string& path, std::string sent,
                                   std::size_t announced) {
  // The arguments are views. The temporary from std::to_string lives until the whole call
  // expression ends, thus until the reply has been read.
  impl_->Call(control::kCutOff, {path, sent, std::to_string(announced)});
}

void LoopbackServer::RespondStalled(const std::string& path, std::string sent,
                                    std::size_t announced) {
  impl_->Call(control::kStalled, {path, sent, std::to_string(announced)});
}

void LoopbackServer::RespondGzipBomb(const std::string& path, std::uint64_t inflatedBytes) {
  // Only the size crosses the control connection, not the body: 1 GiB goes as the ten characters
  // "1073741824".
  impl_->Call(control::kGzipBomb, {path, std::to_string(inflatedBytes)});
}

void LoopbackServer::RespondTrickle(const std::string& path, std::size_t bytesPerSecond) {
  impl_->Call(control::kTrickle, {path, std::to_string(bytesPerSecond)});
}

void LoopbackServer::FailFirst(const std::string& path, int count, int status) {
  // The count goes before the status, as in "2", "500". Both are plain decimal text, so the
  // compiler would not notice a swap.
  impl_->Call(control::kFailFirst, {path, std::to_string(count), std::to_string(status)});
}

int LoopbackServer::RequestCount(const std::string& path) const {
  return control::ParseNumber<int>(impl_->Call(control::kCount, {path}));
}

int LoopbackServer::NotModifiedCount(const std::string& path) const {
  return control::ParseNumber<int>(impl_->Call(control::kNotModifiedCount, {path}));
}

std::uint64_t LoopbackServer::BodyBytesSent(const std::string& path) const {
  // Parsed as 64 bits, because a total such as 3 GiB (3221225472) exceeds what an int holds
  // (2147483647).
  return control::ParseNumber<std::uint64_t>(impl_->Call(control::kBodyBytes, {path}));
}

}  // namespace zumie::loopback
