// The remote LoopbackServer, which drives a server in zumie-loopback-host: run under the Wine
// runner, which starts the host, both as a Windows program and built for Linux.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "loopback/control_protocol.h"
#include "loopback/loopback_server.h"
#include "loopback/socket.h"
#include "tests/loopback/refusal.h"
#include "tests/support/scoped_variable.h"

namespace zumie::loopback {
namespace {

using ::testing::HasSubstr;
using zumie::testing::ScopedVariable;

// The tests that speak the control protocol themselves take the host's port from this variable,
// and the error of a LoopbackServer that cannot reach a host must contain its name.
constexpr char kHostPortVariable[] = "ZUMIE_LOOPBACK_HOST_PORT";

int HostPort() { return control::ParseNumber<int>(std::getenv(kHostPortVariable)); }

// Reads until Receive returns 0, the end of the peer's stream, so it returns only once the peer
// has closed its side.
std::string ReceiveAll(Socket& socket) {
  std::string received;
  char buffer[16 * 1024];
  while (const std::size_t count = socket.Receive(buffer, sizeof buffer)) {
    received.append(buffer, count);
  }
  return received;
}

struct Response {
  int status = 0;
  std::string body;
};

// A GET over a socket of this process's platform, as the Windows downloader's would be.
Response Get(int port, const std::string& path) {
  Socket socket = Socket::Connect(port);
  // Connection: close makes the server end the stream after its reply, which is what lets
  // ReceiveAll return.
  socket.SendAll("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  const std::string reply = ReceiveAll(socket);
  // The first blank line ends the headers; a later one belongs to the body.
  const std::size_t head = reply.find("\r\n\r\n");
  if (!reply.starts_with("HTTP/1.1 ") || head == std::string::npos) {
    throw std::runtime_error("not an HTTP reply: " + reply.substr(0, 100));
  }
  // "HTTP/1.1 " is 9 characters long, so "HTTP/1.1 200 OK" gives "200". The check above ensures
  // that the reply has those characters. The body is taken as it came, with no transfer encoding
  // undone.
  return {control::ParseNumber<int>(std::string_view(reply).substr(9, 3)), reply.substr(head + 4)};
}

// Pseudo-random bytes of every value, more than one read of the host takes.
std::string ManyBytes() {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(20051231);
  // The 17 bytes over 3 MiB leave a short last piece: in ReceiveAll's 16 KiB buffers, 192 full
  // ones and 17 bytes.
  std::string bytes(3 * 1024 * 1024 + 17, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

TEST(RemoteLoopbackServerTest, ServesABodyByteForByteAndCountsItsRequests) {
  LoopbackServer server;
  const std::string path = LoopbackServer::PagePath("zumie209901.html");
  const std::string body = ManyBytes();
  server.RespondBody(path, body);
  EXPECT_EQ(server.RequestCount(path), 0);
  const Response response = Get(server.Port(), path);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body.size(), body.size());
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print megabytes of binary data on a
  // mismatch.
  EXPECT_TRUE(response.body == body);
  EXPECT_EQ(server.RequestCount(path), 1);
  EXPECT_EQ(Get(server.Port(), LoopbackServer::PagePath("zumie209912.html")).status, 404);
}

TEST(RemoteLoopbackServerTest, CallsFromSeveralThreadsTakeTurns) {
  LoopbackServer server;
  constexpr int kThreads = 8;
  constexpr int kRounds = 100;
  // Sized before the threads start and written by each thread only at its own index, so it needs
  // no lock.
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value, since the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      const std::string path = LoopbackServer::PagePath("thread" + std::to_string(t));
      // An exception that left the thread's function would end the whole test program, so it is
      // kept as text for the check after the joins.
      try {
        for (int round = 0; round < kRounds; ++round) {
          server.RespondBody(path, path + " round " + std::to_string(round));
          // Each thread has a path of its own that nobody fetches meanwhile, so a count other than
          // 0 would be a wrong answer.
          if (server.RequestCount(path) != 0) failures[t] = "a count that no request made";
        }
      } catch (const std::exception& error) {
        failures[t] = error.what();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<std::string>(kThreads));
  const std::string last = LoopbackServer::PagePath("thread3");
  // Each RespondBody replaces the one before, so the body of round 99 is served.
  EXPECT_EQ(Get(server.Port(), last).body, last + " round " + std::to_string(kRounds - 1));
}

TEST(RemoteLoopbackServerTest, HasStoppedTheServerWhenTheDestructorReturns) {
  int port = 0;
  {
    const LoopbackServer server;
    port = server.Port();
    // The server must answer first, or the refusal below would prove nothing.
    EXPECT_EQ(Get(port, LoopbackServer::PagePath("zumie200512.html")).status, 200);
  }
  // Asked once, without waiting: the destructor may not return before the port is closed.
  EXPECT_TRUE(Refuses(port));
}

TEST(RemoteLoopbackServerTest, AClosedControlConnectionStopsItsServer) {
  int port = 0;
  {
    Socket control = Socket::Connect(HostPort());
    control::Reader reader(control);
    // Speaks the protocol directly, so that the end of this block closes the connection with no
    // other command sent.
    control.SendAll(control::EncodeCommand(control::kServe, {control::kHttp, ZUMIE_SAMPLES_DIR}));
    port = control::ParseNumber<int>(control::ReadReply(reader));
    EXPECT_EQ(Get(port, LoopbackServer::PagePath("zumie200512.html")).status, 200);
  }
  // Nothing here waits for the host to notice the closed connection, so the port gets a few
  // seconds.
  EXPECT_TRUE(RefusesSoon(port));
}

// A command and the reason the host gives for refusing it; the connection goes on.
struct Refusal {
  std::string command;
  // Part of the expected error message; empty for a command that the host must accept.
  std::string reason;
};

TEST(RemoteLoopbackServerTest, TheHostRefusesWrongCommandsWithTheirReason) {
  using control::EncodeCommand;
  Socket control = Socket::Connect(HostPort());
  control::Reader reader(control);
  // The order matters, as all commands share one connection and its state: count is refused before
  // serve, the unknown transport starts no server, and a second serve finds the first one running.
  // 99999999999 does not fit a 32-bit int.
  const std::vector<Refusal> refusals = {
      {EncodeCommand(control::kCount, {"/"}), "serve comes first"},
      {EncodeCommand(control::kServe, {"gopher", ZUMIE_SAMPLES_DIR}), "no transport"},
      {EncodeCommand(control::kServe, {control::kHttp, ZUMIE_SAMPLES_DIR}), ""},
      {EncodeCommand(control::kServe, {control::kHttp, ZUMIE_SAMPLES_DIR}), "already running"},
      {EncodeCommand("delete", {"/"}), "no command is named \"delete\""},
      {EncodeCommand(control::kStatus, {"/"}), "takes 3 arguments, not 1"},
      {EncodeCommand(control::kStatus, {"/", "404 ", ""}), "not a number"},
      {EncodeCommand(control::kFailFirst, {"/", "1", "99999999999"}), "not a number"},
      {EncodeCommand(control::kCount, {"/"}), ""},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.command);
    control.SendAll(refusal.command);
    if (refusal.reason.empty()) {
      EXPECT_NO_THROW(control::ReadReply(reader));
      continue;
    }
    try {
      control::ReadReply(reader);
      ADD_FAILURE() << "the host accepted it";
    } catch (const std::runtime_error& error) {
      EXPECT_THAT(error.what(), HasSubstr(refusal.reason));
    }
  }
  // A command line out of step ends the connection, after its reason.
  control.SendAll("body x\n");
  // This read takes the reason; only the next one meets the closed connection.
  EXPECT_THROW(control::ReadReply(reader), std::runtime_error);
  EXPECT_THAT([&] { control::ReadReply(reader); },
              ::testing::ThrowsMessage<std::runtime_error>(HasSubstr("closed")));
}

TEST(RemoteLoopbackServerTest, WithoutAHostToReachItNamesTheVariable) {
  const RefusingPort refusing;
  // The variable unset, empty, not a number, and a port where nothing listens.
  const std::vector<std::optional<std::string>> values = {std::nullopt, "", "port",
                                                          std::to_string(refusing.Port())};
  for (const std::optional<std::string>& value : values) {
    SCOPED_TRACE(value.value_or("(unset)"));
    const ScopedVariable variable(kHostPortVariable, value);
    EXPECT_THAT([] { LoopbackServer server; },
                ::testing::ThrowsMessage<std::runtime_error>(HasSubstr(kHostPortVariable)));
  }
}

TEST(RefusingPortTest, IsBoundAndRefusesConnections) {
  const RefusingPort refusing;
  EXPECT_GT(refusing.Port(), 0);
  EXPECT_EQ(refusing.BaseUrl(), "http://127.0.0.1:" + std::to_string(refusing.Port()));
  // The port is bound but not listened on, so connections fail while no other program can be given
  // its number.
  EXPECT_TRUE(Refuses(refusing.Port()));
}

}  // namespace
}  // namespace zumie::loopback
