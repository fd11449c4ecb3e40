#pragma once

#include <windows.h>

#include "app/cli/text_output.h"

namespace zumie {

// A standard stream of a Windows program. A console gets the characters themselves
// (WriteConsoleW), whatever its code page; a file, a pipe or the NUL device gets bytes in the
// system code page.
class ConsoleOutput final : public TextOutput {
 public:
  // Takes the handle as GetStdHandle gives it; on a console, turns on its escape sequences until
  // destroyed.
  explicit ConsoleOutput(HANDLE handle);
  ~ConsoleOutput() override;
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  bool Write(const Text& text) override;
  bool Write(const Text& text, TextEncoder& encoder) override;
  // A console that acts on escape sequences; one that does not gets no progress line.
  std::error_code Failure() const override { return console_ ? failure_ : bytes_.Failure(); }
  bool IsTerminal() const override { return escapesOn_; }
  bool TakesCharacters() const override { return console_; }

 private:
  HANDLE handle_;
  // What a file, a pipe or the NUL device is written through.
  ByteStreamOutput bytes_;
  bool console_ = false;
  DWORD originalMode_ = 0;
  bool escapesOn_ = false;
  std::error_code failure_;
};

}  // namespace zumie
