#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/controller/window_controller.h"
#include "app/controller/window_view.h"
#include "common/state_texts.h"
#include "view/ranking_list.h"

namespace zumie::testing {

struct ViewMessage {
  Text text;
  MessageIcon icon;
  Text title;
};

// A skin without a toolkit, for the controller's tests: it keeps what it is told to draw and holds
// the user's input in a queue until the controller runs the pending events, as a toolkit does. A
// queued click on a working button that is disabled then is dropped, as a toolkit drops it.
class FakeView final : public WindowView {
 public:
  FakeView();

  // The controller the queued input goes to.
  void Attach(WindowController& controller) { controller_ = &controller; }
  // Input the user gives while the controller is busy: it runs at the next round of events.
  void QueueClick(ButtonSlot button) {
    queue_.push_back([this, button] { Click(button); });
  }
  void QueueClose() {
    queue_.push_back([this] { controller_->Close(); });
  }
  void Queue(std::function<void()> input) { queue_.push_back(std::move(input)); }
  // A click as the toolkit passes it on: only to an enabled button.
  void Click(ButtonSlot button);

  // The rows as the list shows them, read through the controller as a virtual list reads them.
  std::vector<RankingRow> ShownRows() const;

  void ProcessPendingEvents() override;
  void EndWindow() override { ++ends; }
  void SetStatePanel(const Text& text) override { statePanel = text; }
  void SetStateTip(const Text& text) override { stateTip = text; }
  void SetCountPanel(const Text& text) override { countPanel = text; }
  void SetWorkingButtons(bool enabled) override {
    buttonsEnabled = enabled;
    if (onWorkingButtons) onWorkingButtons(enabled);
  }
  Text ReadTextBox(TextBox box) override { return textBoxes[static_cast<std::size_t>(box)]; }
  void WriteTextBox(TextBox box, const Text& text) override {
    textBoxes[static_cast<std::size_t>(box)] = text;
  }
  bool CommentRankingSelected() override { return commentRanking; }
  void ShowMessage(const Text& text, MessageIcon icon, const Text& title) override;
  void ClearClipboard() override { clipboard.reset(); }
  void SetClipboardText(const Text& text) override;
  void SetClipboardHtml(const Text& html, const Text& text) override {
    clipboardHtml = {html, text};
  }
  std::optional<std::filesystem::path> AskChartFile(
      const std::filesystem::path& suggested) override {
    suggestedChartFile = suggested;
    return chartFile;
  }
  // Not an image: its scale and its number of bars, for the test to read back; the chart is kept.
  std::string PaintChartPng(const ChartLayout& chart, double scale) override {
    paintedChart = chart;
    return "png " + std::to_string(static_cast<int>(scale)) + "x " +
           std::to_string(chart.boxes.size()) + " bars";
  }
  void OpenWebPage(const char* address) override { pages.emplace_back(address); }
  bool OpenFile(const std::filesystem::path& file) override {
    files.push_back(file);
    return fileOpens;
  }
  bool AskYesNo(const Text& text, const Text& title) override {
    questions.push_back({text, MessageIcon::None, title});
    if (onMessage) onMessage(questions.back());
    return answerYes;
  }
  void ShowRows(std::int32_t count) override {
    shownCount = count;
    ++rowShows;
  }
  void ShowSortArrow(std::optional<int> column, bool descending) override {
    arrowColumn = column;
    arrowDescending = descending;
  }
  void SetListInput(bool enabled) override {
    listInput = enabled;
    if (onListInput) onListInput(enabled);
  }
  void RepaintList() override { ++repaints; }
  std::optional<std::int32_t> SelectedPosition() override { return selected; }

  Text statePanel = kReadyText;
  Text stateTip;
  Text countPanel = CountPanelText(0);
  bool buttonsEnabled = true;
  std::array<Text, kTextBoxCount> textBoxes;
  bool commentRanking = true;
  std::vector<ViewMessage> messages;
  std::optional<Text> clipboard;
  // The HTML and the plain text beside it.
  std::optional<std::pair<Text, Text>> clipboardHtml;
  // What the save dialog answers, and where it was asked to start.
  std::optional<std::filesystem::path> chartFile;
  std::filesystem::path suggestedChartFile;
  // The last chart painted.
  std::optional<ChartLayout> paintedChart;
  // When set, a clipboard write fails with this text.
  std::string clipboardFailure;
  std::vector<std::string> pages;
  // The files opened in the system's editor.
  std::vector<std::filesystem::path> files;
  // The Yes/No boxes shown, and the answer each gets.
  std::vector<ViewMessage> questions;
  bool answerYes = false;
  // What OpenFile answers: whether a program took the file.
  bool fileOpens = true;
  std::int32_t shownCount = 0;
  int rowShows = 0;
  std::optional<int> arrowColumn;
  bool arrowDescending = false;
  bool listInput = true;
  int repaints = 0;
  std::optional<std::int32_t> selected;
  int ends = 0;
  int eventRounds = 0;
  // Runs when the list's input is switched: off at the start of a rebuild, after the page's count.
  std::function<void(bool)> onListInput;
  // Runs while a message box or a Yes/No box is open.
  std::function<void(const ViewMessage&)> onMessage;
  // Runs when the working buttons are greyed or come back.
  std::function<void(bool)> onWorkingButtons;

 private:
  WindowController* controller_ = nullptr;
  std::deque<std::function<void()>> queue_;
};

}  // namespace zumie::testing
