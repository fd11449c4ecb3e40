#pragma once

#include <signal.h>

namespace zumie::loopback {

// Blocks SIGINT and SIGTERM in the calling thread and in every thread it starts later, so that only
// a sigwait or signalfd on the returned set takes them. Called before any thread starts.
inline sigset_t BlockStopSignals() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  return stop;
}

}  // namespace zumie::loopback
