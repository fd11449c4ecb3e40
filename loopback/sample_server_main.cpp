// Serves the bundled sample diary on 127.0.0.1, for trying the window without a diary site of
// one's own. Prints the diary CGI's address on its first line of output, then serves until it
// is sent SIGINT or SIGTERM.

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "loopback/loopback_server.h"
#include "loopback/stop_signals.h"

int main(int argc, char* argv[]) {
  if (argc > 2) {
    std::cerr << "usage: " << argv[0] << " [folder of month pages]\n";
    return 2;
  }
  // Before the server's thread starts, so that only sigwait below takes them.
  const sigset_t stop = zumie::loopback::BlockStopSignals();

  const std::filesystem::path folder = argc == 2 ? argv[1] : ZUMIE_SAMPLES_DIR;
  zumie::loopback::LoopbackServer server(folder);
  std::cout << server.CgiAddress() << std::endl;

  int received = 0;
  sigwait(&stop, &received);
  return 0;
}
