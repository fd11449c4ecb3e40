#include <windows.h>

#include <atomic>
#include <csignal>

#include "platform/interrupt_signals.h"
#include "platform/removed_on_interrupt.h"

namespace zumie {
namespace {

std::atomic<int> caughtSignal{0};

// The console's control events, under the numbers of the signals they stand for: Ctrl+C is
// SIGINT, Ctrl+Break SIGBREAK, and a console closed, a logoff or a shutdown SIGTERM, a request to
// end. Runs on a thread of its own, which the system starts for each event.
BOOL WINAPI NoteControlEvent(DWORD event) {
  int signal = 0;
  switch (event) {
    case CTRL_C_EVENT:
      signal = SIGINT;
      break;
    case CTRL_BREAK_EVENT:
      signal = SIGBREAK;
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      signal = SIGTERM;
      break;
    default:
      return FALSE;
  }
  // The next one ends the process at once: a user who asks twice is not kept waiting. The files
  // held for it are marked for deletion first, which takes effect as the process's handles to
  // them close. The process ends with 128 + N, as the run stopped by the first one does: the
  // system's own handler would end it with STATUS_CONTROL_C_EXIT on Windows, but with 0 under Wine.
  int none = 0;
  if (!caughtSignal.compare_exchange_strong(none, signal)) {
    ForEachHeldFile([](const wchar_t* path) { DeleteFileW(path); });
    ExitProcess(static_cast<UINT>(128 + signal));
  }
  if (signal == SIGTERM) {
    // The system ends the process as soon as this returns (or after a few seconds): the handler
    // waits, so that the fetch can stop and remove its folder, and the program's own exit ends it.
    ::Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

void CatchInterruptSignals() { SetConsoleCtrlHandler(NoteControlEvent, TRUE); }

int CaughtInterruptSignal() { return caughtSignal.load(); }

}  // namespace zumie
