#include "app/cli/console_window.h"

#include "app/actions/get_comments.h"
#include "common/address_text.h"
#include "common/state_texts.h"
#include "platform/interrupt_signals.h"
#include "platform/translation.h"
#include "report/control_characters.h"

namespace zumie {
namespace {

// The state panel's texts as the command line says them, in the user's language.
Text SpokenState(const Text& text) {
  if (text == kReadyText) return Tr("ready");
  if (text == kFetchingText) return Tr("fetching...");
  if (text == kFetchSucceededText) return Tr("fetched");
  if (text == kFetchFailedText) return Tr("fetch failed");
  return text;
}

// The window's message boxes as the command line says them, in the user's language.
Text SpokenMessage(const Text& text) {
  if (text == kServerNotFoundMessage) {
    return Tr(
        "the server was not found, or its name could not be looked up (DNS); let the "
        "program through any firewall");
  }
  return text;
}

}  // namespace

void ConsoleWindow::Write(const Text& text) {
  // Standard error that takes no more leaves nowhere to say so; the exit status still tells.
  static_cast<void>(errors_.Write(text));
}

void ConsoleWindow::SetStatePanel(const Text& text) {
  if (!errors_.IsTerminal()) return;
  // Rewrites the line in place: carriage return, the month and its state, then clear to the end.
  Text line = U"\r";
  line += WithoutControlCharacters(textBoxes_[TextBox::Text2] + U": " + SpokenState(text));
  line += U"\x1b[K";
  Write(line);
  progressShown_ = true;
}

void ConsoleWindow::EndProgressLine() {
  if (!progressShown_) return;
  Write(U"\n");
  progressShown_ = false;
}

void ConsoleWindow::WriteErrorLine(const Text& text) {
  EndProgressLine();
  Write(U"zumie-rank: " + WithoutControlCharacters(FromUtf8(HidePassword(ToUtf8(text)))) + U"\n");
}

void ConsoleWindow::ShowMessage(const Text& text, MessageIcon, const std::optional<Text>& title) {
  Text line = title ? *title + U": " : Text();
  for (char32_t c : SpokenMessage(text)) {
    if (c != U'\r') line += c == U'\n' ? U' ' : c;
  }
  WriteErrorLine(line);
}

void ConsoleWindow::ProcessPendingEvents() {
  if (CaughtInterruptSignal() != 0) throw ShutdownRequested{};
}

}  // namespace zumie
