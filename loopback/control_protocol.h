#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "loopback/socket.h"

// The control protocol between a remote LoopbackServer and zumie-loopback-host, one connection per
// server. A command is a line of its verb and the byte length of each argument, then the
// arguments' bytes back to back, so that any bytes pass as they are:
//   "body 21 5\n/cgi-bin/zumie/a.htmlhello"
// Numbers travel as decimal text. The host answers each command with one line: "ok", "ok VALUE" or
// "error MESSAGE". The first command is serve; the server lives until stop, or until the
// connection closes.
namespace zumie::loopback::control {

// The verbs, with their arguments.
inline constexpr char kServe[] = "serve";            // transport, folder; answers the port
inline constexpr char kStatus[] = "status";          // path, status, headers
inline constexpr char kRedirect[] = "redirect";      // path, location
inline constexpr char kAuthorized[] = "authorized";  // path, authorization, body
inline constexpr char kBody[] = "body";              // path, body
inline constexpr char kRaw[] = "raw";                // path, headers, body
inline constexpr char kVersioned[] = "versioned";    // path, validators, body
inline constexpr char kCutOff[] = "cut-off";         // path, sent, announced
inline constexpr char kStalled[] = "stalled";        // path, sent, announced
inline constexpr char kGzipBomb[] = "gzip-bomb";     // path, inflated bytes
inline constexpr char kTrickle[] = "trickle";        // path, bytes per second
inline constexpr char kFailFirst[] = "fail-first";   // path, count, status
inline constexpr char kCount[] = "count";            // path; answers the request count
inline constexpr char kNotModifiedCount[] = "not-modified-count";  // path; answers the 304s
inline constexpr char kBodyBytes[] = "body-bytes";  // path; answers the bytes of bodies sent
inline constexpr char kStop[] = "stop";             // stops the server

// The transports of serve.
inline constexpr char kHttp[] = "http";
inline constexpr char kTls[] = "tls";

struct Command {
  std::string verb;
  std::vector<std::string> arguments;
};

std::string EncodeCommand(std::string_view verb, std::initializer_list<std::string_view> arguments);

// Buffered reading from a connection.
class Reader {
 public:
  explicit Reader(Socket& socket) : socket_(socket) {}

  // The next line without its "\n"; nothing when the connection ends before the line begins.
  // Throws std::runtime_error when it ends inside the line, or the line is longer than `limit`.
  std::optional<std::string> ReadLine(std::size_t limit);
  // Exactly `count` bytes; throws std::runtime_error when the connection ends before.
  std::string ReadBytes(std::size_t count);

 private:
  // False when the connection has ended.
  bool Fill();

  Socket& socket_;
  std::string buffer_;
};

// The next command; nothing when the connection ends between commands. Throws std::runtime_error
// for a malformed or cut-off one.
std::optional<Command> ReadCommand(Reader& reader);

std::string OkReply(std::string_view value = {});
// The message on one line.
std::string ErrorReply(std::string_view message);
// The value of the next reply, empty for a bare "ok". Throws std::runtime_error with the message
// of an error reply, or when the connection ends first.
std::string ReadReply(Reader& reader);

// The whole of `text` as a decimal number; throws std::runtime_error when it is not one.
template <std::integral Number>
Number ParseNumber(std::string_view text) {
  Number number{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc{} || stop != end) {
    throw std::runtime_error("not a number in range: \"" + std::string(text) + "\"");
  }
  return number;
}

}  // namespace zumie::loopback::control
