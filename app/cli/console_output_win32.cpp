/*
 * Sends text to a console as UTF-16 and to any other handle as encoded bytes, the choice resting
 * on whether GetConsoleMode accepts the handle.
 */
#include "app/cli/console_output_win32.h"

#include <string>

#include "platform/system_charset.h"
#include "platform/wide_text.h"
#include "platform/write_all.h"

namespace zumie {

ConsoleOutput::ConsoleOutput(HANDLE handle) : handle_(handle) {
  console_ = GetConsoleMode(handle_, &originalMode_) != 0;
  escapesOn_ =
      console_ && SetConsoleMode(handle_, originalMode_ | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

ConsoleOutput::~ConsoleOutput() {
  if (escapesOn_) SetConsoleMode(handle_, originalMode_);
}

bool ConsoleOutput::Write(const Text& text) {
  TextEncoder system(OutputEncoding::Locale);
  return Write(text, system);
}

bool ConsoleOutput::Write(const Text& text, TextEncoder& encoder) {
  if (!console_) return WriteAll(handle_, encoder.Encode(text));
  const std::wstring wide = WidenUtf8(ToUtf8(text));
  std::wstring_view left = wide;
  while (!left.empty()) {
    DWORD written = 0;
    // One call may take only part of the text, so the loop drops what was written and goes on;
    // zero written counts as failure, or it could repeat forever.
    if (!WriteConsoleW(handle_, left.data(), static_cast<DWORD>(left.size()), &written, nullptr) ||
        written == 0) {
      return false;
    }
    left.remove_prefix(written);
  }
  return true;
}

}  // namespace zumie
