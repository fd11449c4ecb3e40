#pragma once

#include <map>

#include "app/actions/window_interface.h"
#include "app/cli/text_output.h"

namespace zumie {

// The window interface without a window, for the command line. It holds the text boxes and the
// ranking mode, keeps no list rows (the ranking is read from the table), writes message boxes to
// the error stream and, when that stream is a terminal, shows the state of the month under way
// on one line.
class ConsoleWindow final : public WindowInterface {
 public:
  explicit ConsoleWindow(TextOutput& errors) : errors_(errors) {}

  void SetStatePanel(const Text& text) override;
  void ShowMessage(const Text& text, MessageIcon icon, const std::optional<Text>& title) override;
  // Throws ShutdownRequested once an interrupt signal has been caught.
  void ProcessPendingEvents() override;
  // No clipboard: the command line never copies.
  void ClearClipboard() override {}
  void SetClipboardText(const Text&) override {}

  // No list: nothing is shown, sorted or selected, and there are never rows.
  void SetSortOrder(std::int32_t) override {}
  void SetSortKey(std::int16_t) override {}
  void SetSorted(bool) override {}
  std::int32_t SortOrder() override { return 0; }
  void ClearRows() override {}
  RowId AppendRow() override { return 0; }
  void SetRowText(RowId, int, std::u32string_view) override {}
  std::int32_t RowCount() override { return 0; }
  std::optional<RankingRow> SelectedRow() override { return std::nullopt; }
  void SetListInput(bool) override {}
  void RepaintList() override {}
  void SetCountPanel(const Text&) override {}

  void SetWorkingButtons(bool) override {}
  Text ReadTextBox(TextBox box) override { return textBoxes_[box]; }
  void WriteMonthText(const Text& month) override { textBoxes_[TextBox::Text2] = month; }
  RankingMode ReadRankingMode() override { return mode_; }

  void SetTextBox(TextBox box, const Text& text) { textBoxes_[box] = text; }
  void SetRankingMode(RankingMode mode) { mode_ = mode; }
  // Ends the progress line of the month under way.
  void EndProgressLine();
  // Writes one line to the error stream, after the program's name, with control characters shown
  // as U+FFFD and every address's password hidden.
  void WriteErrorLine(const Text& text);

 private:
  void Write(const Text& text);

  TextOutput& errors_;
  std::map<TextBox, Text> textBoxes_;
  RankingMode mode_ = RankingMode::CommentRanking;
  bool progressShown_ = false;
};

}  // namespace zumie
