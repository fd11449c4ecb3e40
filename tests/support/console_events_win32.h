#pragma once

#include <windows.h>

namespace zumie::testing {

// A console comes only to a program started from one: under Wine, from a terminal.
inline HANDLE NewConsoleBuffer() {
  return CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
}
inline constexpr char kNoConsole[] = "no console: run the tests from a terminal";

// Whether this process has a console to send control events to.
inline bool HasConsole() {
  const HANDLE buffer = NewConsoleBuffer();
  if (buffer == INVALID_HANDLE_VALUE) return false;
  CloseHandle(buffer);
  return true;
}

// Lets a Ctrl+C sent to the whole console pass this process by while it lives.
class CtrlCPassesBy {
 public:
  CtrlCPassesBy() { SetConsoleCtrlHandler(LetCtrlCPass, TRUE); }
  ~CtrlCPassesBy() { SetConsoleCtrlHandler(LetCtrlCPass, FALSE); }
  CtrlCPassesBy(const CtrlCPassesBy&) = delete;
  CtrlCPassesBy& operator=(const CtrlCPassesBy&) = delete;

 private:
  static BOOL WINAPI LetCtrlCPass(DWORD event) { return event == CTRL_C_EVENT; }
};

}  // namespace zumie::testing
