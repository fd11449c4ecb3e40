#include "platform/interrupt_signals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <stdexcept>

#include "platform/removed_on_interrupt.h"

namespace zumie {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The files to remove should the process be ended by a second signal; a null slot is free.
constexpr int kRemovedSlots = 8;
std::atomic<const char*> removedFiles[kRemovedSlots];
static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void NoteInterruptSignal(int signal) {
  if (caughtSignal == 0) {
    caughtSignal = signal;
    return;
  }
  // The second one ends the process at once, as the user asks, but first removes what the work
  // under way had not yet cleaned up. unlink is safe in a signal handler.
  for (std::atomic<const char*>& slot : removedFiles) {
    if (const char* path = slot.load()) unlink(path);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void CatchInterruptSignals() {
  for (const int each : kInterruptSignals) std::signal(each, NoteInterruptSignal);
}

int CaughtInterruptSignal() { return caughtSignal; }

RemovedOnInterrupt::RemovedOnInterrupt(std::filesystem::path path) : path_(std::move(path)) {
  for (slot_ = 0; slot_ < kRemovedSlots; ++slot_) {
    const char* none = nullptr;
    if (removedFiles[slot_].compare_exchange_strong(none, path_.c_str())) return;
  }
  throw std::length_error("too many temporary files at once");
}

RemovedOnInterrupt::~RemovedOnInterrupt() { removedFiles[slot_].store(nullptr); }

}  // namespace zumie
