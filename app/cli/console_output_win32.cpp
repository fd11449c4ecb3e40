/*
 * Sends text either to a console as UTF-16 or to any other handle as encoded bytes, a choice made
 * once in the constructor. The encoder is used only for bytes.
 */
#include "app/cli/console_output_win32.h"

#include <string>

#include "platform/system_charset.h"
#include "platform/wide_text.h"
#include "platform/win32_error.h"

namespace zumie {

ConsoleOutput::ConsoleOutput(HANDLE handle) : handle_(handle), bytes_(handle, false) {
  // GetConsoleMode fails on a file or a pipe, which is how a console is told apart.
  console_ = GetConsoleMode(handle_, &originalMode_) != 0;
  escapesOn_ =
      console_ && SetConsoleMode(handle_, originalMode_ | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

ConsoleOutput::~ConsoleOutput() {
  // The mode is put back only if the constructor managed to change it.
  if (escapesOn_) SetConsoleMode(handle_, originalMode_);
}

bool ConsoleOutput::Write(const Text& text) {
  TextEncoder system(OutputEncoding::Locale);
  return Write(text, system);
}

bool ConsoleOutput::Write(const Text& text, TextEncoder& encoder) {
  if (!console_) return bytes_.Write(text, encoder);
  const std::wstring wide = WidenUtf8(ToUtf8(text));
  std::wstring_view left = wide;
  while (!left.empty()) {
    DWORD written = 0;
    if (!WriteConsoleW(handle_, left.data(), static_cast<DWORD>(left.size()), &written, nullptr)) {
      failure_ = Win32ErrorCode(GetLastError());
      return false;
    }
    // A console that takes nothing and reports success would be asked forever.
    if (written == 0) {
      failure_ = Win32ErrorCode(ERROR_WRITE_FAULT);
      return false;
    }
    // One call may take only part of the text; the loop goes on with the rest.
    left.remove_prefix(written);
  }
  return true;
}

}  // namespace zumie
