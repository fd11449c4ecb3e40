#include "app/cli/console_window.h"

#include "app/cli/control_characters.h"
#include "common/charset.h"
#include "common/interrupt_signals.h"

namespace zumie {

ConsoleWindow::ConsoleWindow(std::ostream& errors, bool errorsAreTerminal, std::string codePage)
    : errors_(errors), errorsAreTerminal_(errorsAreTerminal), codePage_(std::move(codePage)) {}

void ConsoleWindow::Write(const Text& text) { errors_ << EncodeText(text, codePage_.c_str()); }

void ConsoleWindow::SetStatePanel(const Text& text) {
  if (!errorsAreTerminal_) return;
  // Rewrites the line in place: carriage return, the month and its state, then clear to the end.
  Write(U"\r" + WithoutControlCharacters(textBoxes_[TextBox::Text2] + U": " + text) + U"\x1b[K");
  errors_.flush();
  progressShown_ = true;
}

void ConsoleWindow::EndProgressLine() {
  if (!progressShown_) return;
  errors_ << '\n';
  progressShown_ = false;
}

void ConsoleWindow::WriteErrorLine(const Text& text) {
  EndProgressLine();
  Write(U"zumie-rank: " + WithoutControlCharacters(text) + U"\n");
}

void ConsoleWindow::ShowMessage(const Text& text, MessageIcon, const std::optional<Text>& title) {
  Text line = title ? *title + U": " : Text();
  for (char32_t c : text) {
    if (c != U'\r') line += c == U'\n' ? U' ' : c;
  }
  WriteErrorLine(line);
}

void ConsoleWindow::ProcessPendingEvents() {
  if (CaughtInterruptSignal() != 0) throw ShutdownRequested{};
}

}  // namespace zumie
