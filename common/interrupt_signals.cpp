#include "common/interrupt_signals.h"

#include <csignal>

namespace zumie {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;

constexpr int kInterruptSignals[] = {
    SIGINT,
    SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
};

extern "C" void NoteInterruptSignal(int signal) {
  if (caughtSignal == 0) caughtSignal = signal;
  // The next one is not caught: a user who asks twice is not kept waiting.
  for (const int each : kInterruptSignals) std::signal(each, SIG_DFL);
}

}  // namespace

void CatchInterruptSignals() {
  for (const int each : kInterruptSignals) std::signal(each, NoteInterruptSignal);
}

int CaughtInterruptSignal() { return caughtSignal; }

}  // namespace zumie
