/*
 * Keeps what the logic writes in public fields and plays the user through hooks. A hook runs
 * inside the call that triggers it, after that call has been recorded, so it finds the new message
 * or count already there.
 */
#include "tests/support/fake_window.h"

#include "app/controller/window_month_states.h"

namespace zumie::testing {

FakeWindow::FakeWindow() {
  textBoxes[TextBox::Text1] = U"http://127.0.0.1/cgi-bin/zumie/zumie.cgi";
  textBoxes[TextBox::Text2] = U"2005/12";
  textBoxes[TextBox::Text3] = U"2004";
  textBoxes[TextBox::Text4] = U"09";
  textBoxes[TextBox::Text5] = U"12";
}

// The id is the row's index in `rows`, so it holds only until the rows are cleared.
RowId FakeWindow::AppendRow() {
  rows.emplace_back();
  return rows.size() - 1;
}

void FakeWindow::SetRowText(RowId row, int column, std::u32string_view text) {
  rows.at(row).at(static_cast<std::size_t>(column)) = text;
}

std::optional<RankingRow> FakeWindow::SelectedRow() {
  // Clearing the rows leaves `selectedRow` set, so an index past the end counts as no selection: 2
  // with two rows gives nothing.
  if (!selectedRow || *selectedRow >= rows.size()) return std::nullopt;
  return rows[*selectedRow];
}

void FakeWindow::ShowMonthState(MonthState state) { ShowMonthStateInWindow(state, *this, *this); }

void FakeWindow::ShowMessage(const Text& text, MessageIcon icon, const std::optional<Text>& title) {
  messages.push_back({text, icon, title});
  if (onMessage) onMessage(messages.back());
}

void FakeWindow::SetListInput(bool enabled) {
  listInput = enabled;
  // Only switching off counts as a rebuild; switching back on ends here.
  if (enabled) return;
  ++rebuilds;
  if (onRebuild) onRebuild();
}

void FakeWindow::ProcessPendingEvents() {
  ++pendingEventRounds;
  if (onPendingEvents) onPendingEvents();
}

}  // namespace zumie::testing
