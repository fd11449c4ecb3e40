// Runs loopback servers for test programs that cannot run one themselves: the Windows tests under
// Wine, whose sockets are this machine's. Prints its control port on the first line of output,
// then serves control connections (loopback/control_protocol.h) until it is sent SIGINT or
// SIGTERM, or its standard input ends.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "loopback/control_host.h"
#include "loopback/stop_signals.h"

namespace {

// Returns once a signal of `signals` arrives or standard input ends; what comes on standard input
// is read and dropped.
void WaitForTheEnd(int signals) {
  std::array<pollfd, 2> watched{{{STDIN_FILENO, POLLIN, 0}, {signals, POLLIN, 0}}};
  std::array<char, 4096> dropped;
  for (;;) {
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("cannot wait for the end: ") + std::strerror(errno));
    }
    if (watched[1].revents != 0) return;
    if (watched[0].revents != 0) {
      const ssize_t read = ::read(STDIN_FILENO, dropped.data(), dropped.size());
      if (read == 0 || (read < 0 && errno != EINTR)) return;
    }
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 1) {
    std::cerr << "usage: " << argv[0] << '\n';
    return 2;
  }
  // Before any thread starts, so that only the signalfd below takes them.
  const sigset_t stop = zumie::loopback::BlockStopSignals();
  // A client that goes away mid-answer is an error of that connection, not the end of the host.
  signal(SIGPIPE, SIG_IGN);
  try {
    const int signals = ::signalfd(-1, &stop, SFD_CLOEXEC);
    if (signals < 0) {
      throw std::runtime_error(std::string("cannot watch for signals: ") + std::strerror(errno));
    }
    const zumie::loopback::ControlHost host;
    if (!(std::cout << host.Port() << std::endl)) {
      throw std::runtime_error("cannot write the control port to standard output");
    }
    WaitForTheEnd(signals);
  } catch (const std::exception& error) {
    std::cerr << "zumie-loopback-host: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
