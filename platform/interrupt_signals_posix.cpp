#include "platform/interrupt_signals.h"

#include <unistd.h>

#include <csignal>

#include "platform/removed_on_interrupt.h"

namespace zumie {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void NoteInterruptSignal(int signal) {
  if (caughtSignal == 0) {
    caughtSignal = signal;
    return;
  }
  // The second one ends the process at once, as the user asks, but first removes what the work
  // under way had not yet cleaned up. unlink is safe in a signal handler.
  ForEachHeldFile([](const char* path) { unlink(path); });
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void CatchInterruptSignals() {
  for (const int each : kInterruptSignals) std::signal(each, NoteInterruptSignal);
}

int CaughtInterruptSignal() { return caughtSignal; }

}  // namespace zumie
