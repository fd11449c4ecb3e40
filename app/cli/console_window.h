#pragma once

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
  // Throws ShutdownRequested once an interrupt signal has been caught.
  void ProcessPendingEvents() override;

  void SetTextBox(TextBox box, const Text& text) { textBoxes_[box] = text; }
  void SetRankingMode(RankingMode mode) { mode_ = mode; }
  // Ends the progress line of the month under way.
  void EndProgressLine();
  // Writes one line to the error stream, after the program's name, with control characters shown
  // as U+FFFD.
  void WriteErrorLine(const Text& text);

 private:
  void Write(const Text& text);

  std::ostream& errors_;
  bool errorsAreTerminal_;
  std::string codePage_;
  std::map<TextBox, Text> textBoxes_;
  RankingMode mode_ = RankingMode::CommentRanking;
  bool progressShown_ = false;
};

}  // namespace zumie
