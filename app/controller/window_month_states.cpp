/*
 * Shows a month's state as a text in the state panel, a message box, or both.
 */
#include "app/controller/window_month_states.h"

#include <optional>

#include "app/actions/format_message.h"
#include "common/state_texts.h"

namespace zumie {

void ShowMonthStateInWindow(MonthState state, StatePanel& panel, MessageDisplay& messages) {
  switch (state) {
    case MonthState::Downloading:
      panel.SetStatePanel(kFetchingText);
      return;
    case MonthState::Fetched:
      panel.SetStatePanel(kFetchSucceededText);
      return;
    case MonthState::Failed:
      panel.SetStatePanel(kFetchFailedText);
      return;
    case MonthState::ServerNotFound:
      // Set before the box opens, as the call does not go on until the box is closed, and may then
      // end in an exception.
      panel.SetStatePanel(kFetchFailedText);
      messages.ShowMessage(kServerNotFoundMessage, MessageIcon::None, std::nullopt);
      return;
    case MonthState::Ready:
      panel.SetStatePanel(kReadyText);
      return;
    // Only a box is shown; the panel keeps the text it had.
    case MonthState::Rejected:
      ShowFormatMessage(messages, kMonthFormatMessage);
      return;
  }
}

}  // namespace zumie
