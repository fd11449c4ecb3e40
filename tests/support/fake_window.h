#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/actions/window_interface.h"
#include "common/state_texts.h"

namespace zumie::testing {

struct ShownMessage {
  Text text;
  MessageIcon icon;
  std::optional<Text> title;
};

// A window without a toolkit: it keeps what the logic writes and answers what it reads. Hooks let
// a test act where the user could (in pending events, in a message box, on a rebuild).
class FakeWindow : public WindowInterface {
 public:
  FakeWindow();

  void SetStatePanel(const Text& text) override { stateHistory.push_back(text); }
  void SetCountPanel(const Text& text) override { countPanel = text; }
  void SetWorkingButtons(bool enabled) override { buttonHistory.push_back(enabled); }
  Text ReadTextBox(TextBox box) override { return textBoxes[box]; }
  void WriteMonthText(const Text& month) override {
    textBoxes[TextBox::Text2] = month;
    monthsWritten.push_back(month);
  }
  MonthRequest ReadMonthRequest() override {
    return {textBoxes[TextBox::Text1], textBoxes[TextBox::Text2], mode};
  }
  // What the window shows for the state, its texts and boxes.
  void ShowMonthState(MonthState state) override;
  void SetSortOrder(std::int32_t order) override { sortOrder = order; }
  void SetSortKey(std::int16_t key) override { sortKey = key; }
  void SetSorted(bool value) override { sorted = value; }
  std::int32_t SortOrder() override { return sortOrder; }
  void ClearRows() override { rows.clear(); }
  RowId AppendRow() override;
  void SetRowText(RowId row, int column, std::u32string_view text) override;
  std::int32_t RowCount() override { return static_cast<std::int32_t>(rows.size()); }
  std::optional<RankingRow> SelectedRow() override;
  // A rebuild of the list begins by switching its input off: that is counted and hooked.
  void SetListInput(bool enabled) override;
  void RepaintList() override { ++repaints; }
  void ShowMessage(const Text& text, MessageIcon icon, const std::optional<Text>& title) override;
  void ClearClipboard() override { clipboard.reset(); }
  void SetClipboardText(const Text& text) override { clipboard = text; }
  void ProcessPendingEvents() override;

  // The state panel's current text.
  Text StatePanel() const { return stateHistory.empty() ? Text(kReadyText) : stateHistory.back(); }
  // Whether the working buttons are enabled now.
  bool ButtonsEnabled() const { return buttonHistory.empty() || buttonHistory.back(); }

  std::vector<Text> stateHistory;
  // Empty until the logic writes it, so that no test takes a text it started with for one written.
  Text countPanel;
  std::vector<bool> buttonHistory;
  std::map<TextBox, Text> textBoxes;
  std::vector<Text> monthsWritten;
  RankingMode mode = RankingMode::CommentRanking;
  std::int32_t sortOrder = 0;
  std::int16_t sortKey = 0;
  bool sorted = false;
  std::vector<RankingRow> rows;
  std::optional<std::size_t> selectedRow;
  bool listInput = true;
  int repaints = 0;
  std::vector<ShownMessage> messages;
  std::optional<Text> clipboard;
  int rebuilds = 0;
  int pendingEventRounds = 0;

  std::function<void()> onRebuild;
  std::function<void()> onPendingEvents;
  std::function<void(const ShownMessage&)> onMessage;
};

}  // namespace zumie::testing
