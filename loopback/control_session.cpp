/*
 * Runs the commands of one control connection against a server that belongs to that connection
 * alone. ServeControlConnection reads a command, Execute carries it out, and the value it returns
 * or the message it throws goes back as the single reply before the next command is read. Execute
 * handles serve and stop itself, since they create and destroy the server; the other verbs are
 * looked up in a table and need a server that already runs.
 */
#include "loopback/control_session.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "loopback/control_protocol.h"
#include "loopback/loopback_server.h"

namespace zumie::loopback {
namespace {

using control::ParseNumber;
using Arguments = std::vector<std::string>;

// A command on a running server: how many arguments it takes, and what it does with them; it
// answers the reply's value.
struct ServerCommand {
  std::size_t arity;
  std::function<std::string(LoopbackServer&, const Arguments&)> run;
};

// A command that sets a route, with a bare "ok" for its reply.
template <class Set>
ServerCommand Route(std::size_t arity, Set set) {
  // The empty value becomes a bare "ok". Numbers are parsed before the server is called, so a bad
  // one throws and leaves the path's earlier route in place.
  return {arity, [set](LoopbackServer& server, const Arguments& arguments) {
            set(server, arguments);
            return std::string();
          }};
}

const std::map<std::string, ServerCommand, std::less<>>& ServerCommands() {
  using S = LoopbackServer;
  using A = const Arguments&;
  // Built once, on the first call, and only read afterwards, so connections on different threads
  // can share it. For example, trickle with "/a" and "4096" passes the arity check for 2, parses
  // 4096 and sets the route.
  static const std::map<std::string, ServerCommand, std::less<>> commands = {
      {control::kStatus,
       Route(3, [](S& s, A a) { s.RespondStatus(a[0], ParseNumber<int>(a[1]), a[2]); })},
      {control::kRedirect, Route(2, [](S& s, A a) { s.RespondRedirect(a[0], a[1]); })},
      {control::kAuthorized, Route(3, [](S& s, A a) { s.RespondAuthorized(a[0], a[1], a[2]); })},
      {control::kBody, Route(2, [](S& s, A a) { s.RespondBody(a[0], a[1]); })},
      {control::kRaw, Route(3, [](S& s, A a) { s.RespondRaw(a[0], a[1], a[2]); })},
      {control::kVersioned, Route(3, [](S& s, A a) { s.RespondVersioned(a[0], a[1], a[2]); })},
      {control::kCutOff,
       Route(3, [](S& s, A a) { s.RespondCutOff(a[0], a[1], ParseNumber<std::size_t>(a[2])); })},
      {control::kStalled,
       Route(3, [](S& s, A a) { s.RespondStalled(a[0], a[1], ParseNumber<std::size_t>(a[2])); })},
      {control::kGzipBomb,
       Route(2, [](S& s, A a) { s.RespondGzipBomb(a[0], ParseNumber<std::uint64_t>(a[1])); })},
      {control::kTrickle,
       Route(2, [](S& s, A a) { s.RespondTrickle(a[0], ParseNumber<std::size_t>(a[1])); })},
      {control::kFailFirst,
       Route(3,
             [](S& s, A a) { s.FailFirst(a[0], ParseNumber<int>(a[1]), ParseNumber<int>(a[2])); })},
      {control::kCount, {1, [](S& s, A a) { return std::to_string(s.RequestCount(a[0])); }}},
      {control::kNotModifiedCount,
       {1, [](S& s, A a) { return std::to_string(s.NotModifiedCount(a[0])); }}},
      {control::kBodyBytes, {1, [](S& s, A a) { return std::to_string(s.BodyBytesSent(a[0])); }}},
  };
  return commands;
}

// Guards the unchecked indexing of the arguments, so it has to run before they are used. A body
// command with three arguments fails with "body takes 2 arguments, not 3".
void ExpectArity(const control::Command& command, std::size_t arity) {
  if (command.arguments.size() != arity) {
    throw std::runtime_error(command.verb + " takes " + std::to_string(arity) + " arguments, not " +
                             std::to_string(command.arguments.size()));
  }
}

LoopbackServer::Transport TransportNamed(const std::string& name) {
  if (name == control::kHttp) return LoopbackServer::Transport::Http;
  if (name == control::kTls) return LoopbackServer::Transport::Tls;
  throw std::runtime_error("no transport is named \"" + name + "\"");
}

// The value of the reply to `command`; throws std::exception for an error reply.
std::string Execute(const control::Command& command, std::optional<LoopbackServer>& server) {
  if (command.verb == control::kServe) {
    ExpectArity(command, 2);
    if (server) throw std::runtime_error("this connection's server is already running");
    // The command names the transport first, the constructor takes the folder first. If either the
    // transport's name or the constructor throws, the optional stays empty and the client may send
    // serve again.
    server.emplace(std::filesystem::path(command.arguments[1]),
                   TransportNamed(command.arguments[0]));
    return std::to_string(server->Port());
  }
  if (command.verb == control::kStop) {
    ExpectArity(command, 0);
    // Destroying the server joins its thread, so the "ok" goes out only after it has stopped.
    // Without a running server this does nothing and still succeeds.
    server.reset();
    return {};
  }
  const auto found = ServerCommands().find(command.verb);
  if (found == ServerCommands().end()) {
    throw std::runtime_error("no command is named \"" + command.verb + "\"");
  }
  ExpectArity(command, found->second.arity);
  if (!server) throw std::runtime_error("no server runs yet: serve comes first");
  return found->second.run(*server, command.arguments);
}

}  // namespace

void ServeControlConnection(Socket& connection) {
  control::Reader reader(connection);
  // Outlives the single commands, and is destroyed on every way out, including an exception from a
  // failed send.
  std::optional<LoopbackServer> server;
  for (;;) {
    std::optional<control::Command> command;
    try {
      command = control::ReadCommand(reader);
    } catch (const std::runtime_error& error) {
      // The connection is out of step: say why, and end it.
      connection.SendAll(control::ErrorReply(error.what()));
      return;
    }
    if (!command) return;
    std::string reply;
    // This command was read whole, so the next one starts where it should: a failure here costs
    // only an error reply, and the connection goes on.
    try {
      reply = control::OkReply(Execute(*command, server));
    } catch (const std::exception& error) {
      reply = control::ErrorReply(error.what());
    }
    connection.SendAll(reply);
    // Compares the verb, not the outcome: a stop with a stray argument gets an error reply and
    // still ends the connection, and the server with it.
    if (command->verb == control::kStop) return;
  }
}

}  // namespace zumie::loopback
