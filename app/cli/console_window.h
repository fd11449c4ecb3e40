#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "common/quiet_window.h"

namespace zumie {

// The window interface without a window, for the command line. It holds the text boxes and the
// ranking mode, keeps no list rows, writes message boxes to the error stream and, when that stream
// is a terminal, shows the state of the month under way on one line.
class ConsoleWindow final : public QuietWindow {
 public:
  ConsoleWindow(std::ostream& errors, bool errorsAreTerminal, std::string codePage);

  void SetStatePanel(const Text& text) override;
  Text ReadTextBox(TextBox box) override { return textBoxes_[box]; }
  void WriteMonthText(const Text& month) override { textBoxes_[TextBox::Text2] = month; }
  RankingMode ReadRankingMode() override { return mode_; }
  void ShowMessage(const Text& text, MessageIcon icon, const std::optional<Text>& title) override;
  void RunGetComments() override { runGetComments_(); }

  void SetTextBox(TextBox box, const Text& text) { textBoxes_[box] = text; }
  void SetRankingMode(RankingMode mode) { mode_ = mode; }
  void SetRunGetComments(std::function<void()> run) { runGetComments_ = std::move(run); }
  // The state panel's last text.
  const Text& State() const { return state_; }
  // How many message boxes have been shown.
  int MessagesShown() const { return messagesShown_; }
  // Ends the progress line of the month under way.
  void EndProgressLine();

 private:
  void Write(const Text& text);

  std::ostream& errors_;
  bool errorsAreTerminal_;
  std::string codePage_;
  std::map<TextBox, Text> textBoxes_;
  RankingMode mode_ = RankingMode::CommentRanking;
  std::function<void()> runGetComments_;
  Text state_ = U"Ready";
  bool progressShown_ = false;
  int messagesShown_ = 0;
};

}  // namespace zumie
