// Serves the bundled sample diary on 127.0.0.1, for trying the window without a diary site of
// one's own. Prints the diary CGI's address on its first line of output, then serves until it
// is sent SIGINT or SIGTERM.

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "loopback/loopback_server.h"
#include "loopback/stop_signals.h"

namespace {

constexpr char kUsage[] =
    "usage: zumie-sample-server [FOLDER]\n"
    "\n"
    "Serves a sample zumie diary on 127.0.0.1, for trying zumie-comment and zumie-rank without a\n"
    "diary site of one's own. Prints the diary CGI's address on its first line (a new port each\n"
    "time); give that address to the window's first box or to zumie-rank --url. Serves until\n"
    "stopped with Ctrl+C (SIGINT) or SIGTERM. Only this machine can reach it.\n"
    "\n"
    "  FOLDER   the month pages to serve (zumieYYYYMM.html), instead of the bundled samples\n"
    "  --help   show this text\n";

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return std::cout.flush() ? 0 : 1;
  }
  if (argc > 2 || (argc == 2 && std::string_view(argv[1]).starts_with("-"))) {
    std::cerr << "zumie-sample-server: unknown arguments\n\n" << kUsage;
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
