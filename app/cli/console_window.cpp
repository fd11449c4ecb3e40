#include "app/cli/console_window.h"

#include "common/charset.h"

namespace zumie {

ConsoleWindow::ConsoleWindow(std::ostream& errors, bool errorsAreTerminal, std::string codePage)
    : errors_(errors), errorsAreTerminal_(errorsAreTerminal), codePage_(std::move(codePage)) {}

void ConsoleWindow::Write(const Text& text) { errors_ << EncodeText(text, codePage_.c_str()); }

void ConsoleWindow::SetStatePanel(const Text& text) {
  state_ = text;
  if (!errorsAreTerminal_) return;
  // Rewrites the line in place: carriage return, the month and its state, then clear to the end.
  Write(U"\r" + textBoxes_[TextBox::Text2] + U": " + text + U"\x1b[K");
  errors_.flush();
  progressShown_ = true;
}

void ConsoleWindow::EndProgressLine() {
  if (!progressShown_) return;
  errors_ << '\n';
  progressShown_ = false;
}

void ConsoleWindow::ShowMessage(const Text& text, MessageIcon, const std::optional<Text>& title) {
  ++messagesShown_;
  EndProgressLine();
  Text line = U"zumie-rank: ";
  if (title) line += *title + U": ";
  for (char32_t c : text) {
    if (c != U'\r') line += c;
  }
  Write(line + U"\n");
}

}  // namespace zumie
