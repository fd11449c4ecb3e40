#include "app/cli/console_window.h"

#include "common/address_text.h"
#include "platform/translation.h"
#include "report/control_characters.h"

namespace zumie {

void ConsoleWindow::Write(const Text& text) {
  // Standard error that takes no more leaves nowhere to say so; the exit status still tells.
  static_cast<void>(errors_.Write(text));
}

void ConsoleWindow::ShowProgress(const Text& words) {
  if (!errors_.IsTerminal()) return;
  // Rewrites the line in place: carriage return, the month and its state, then clear to the end.
  Text line = U"\r";
  line += WithoutControlCharacters(request_.month + U": " + words);
  line += U"\x1b[K";
  Write(line);
  progressShown_ = true;
}

void ConsoleWindow::ShowMonthState(MonthState state) {
  switch (state) {
    case MonthState::Downloading:
      ShowProgress(Tr("fetching..."));
      return;
    case MonthState::Fetched:
      ShowProgress(Tr("fetched"));
      return;
    case MonthState::Failed:
      ShowProgress(Tr("fetch failed"));
      return;
    case MonthState::ServerNotFound:
      ShowProgress(Tr("fetch failed"));
      WriteErrorLine(
          Tr("the server was not found, or its name could not be looked up (DNS); let the "
             "program through any firewall"));
      return;
    case MonthState::Ready:
      ShowProgress(Tr("ready"));
      return;
    case MonthState::Rejected:
      // The months of the options are always of the form YYYY/MM; the month's failure names it.
      return;
  }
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

void ConsoleWindow::ProcessPendingEvents() {
  if (caughtSignal_() != 0) throw ShutdownRequested{};
}

}  // namespace zumie
