#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/form/controls.h"
#include "common/message_display.h"
#include "common/ranking_mode.h"
#include "common/text.h"
#include "report/chart_layout.h"

namespace zumie {

// A skin of the window, as the controller drives it: it draws what it is told and reads back its
// controls. It decides nothing; the controller holds every rule (see WindowController).
class WindowView {
 public:
  virtual ~WindowView() = default;

  // Runs the toolkit's queued events once, then returns.
  virtual void ProcessPendingEvents() = 0;
  // Ends the window, once it has been closed and no action runs any more.
  virtual void EndWindow() = 0;

  virtual void SetStatePanel(const Text& text) = 0;
  // The tip shown over the state panel; none while empty.
  virtual void SetStateTip(const Text& text) = 0;
  virtual void SetCountPanel(const Text& text) = 0;
  // Enables or disables Command1 to Command5 (kWorkingButtons) together.
  virtual void SetWorkingButtons(bool enabled) = 0;
  virtual Text ReadTextBox(TextBox box) = 0;
  virtual void WriteTextBox(TextBox box, const Text& text) = 0;
  // Whether Option1(0) is selected.
  virtual bool CommentRankingSelected() = 0;
  // A modal box with an OK button; it returns once the box is closed.
  virtual void ShowMessage(const Text& text, MessageIcon icon, const Text& title) = 0;
  virtual void ClearClipboard() = 0;
  virtual void SetClipboardText(const Text& text) = 0;
  // Puts an HTML fragment on the clipboard, with the plain text beside it for programs that take
  // no HTML.
  virtual void SetClipboardHtml(const Text& html, const Text& text) = 0;
  // The save dialog for the chart's image, starting at `suggested`; nothing when cancelled.
  virtual std::optional<std::filesystem::path> AskChartFile(
      const std::filesystem::path& suggested) = 0;
  // The chart drawn with the toolkit, as PNG bytes, every place multiplied by scale.
  virtual std::string PaintChartPng(const ChartLayout& chart, double scale) = 0;
  // Opens the page in the user's browser.
  virtual void OpenWebPage(const char* address) = 0;
  // Opens the file in the program the system opens its kind with (a text file in an editor);
  // false when no program took it.
  virtual bool OpenFile(const std::filesystem::path& file) = 0;
  // A modal box with Yes and No buttons; true when it was closed with Yes.
  virtual bool AskYesNo(const Text& text, const Text& title) = 0;

  // The list now holds `count` rows, shown from the controller's ShownRow: redraw them all.
  virtual void ShowRows(std::int32_t count) = 0;
  // The header's sort arrow: on the column, pointing the platform's way for the direction; or
  // none.
  virtual void ShowSortArrow(std::optional<int> column, bool descending) = 0;
  // While input is off the list takes no clicks.
  virtual void SetListInput(bool enabled) = 0;
  virtual void RepaintList() = 0;
  // The position of the selected row, 0 at the top, or nothing when no row is selected.
  virtual std::optional<std::int32_t> SelectedPosition() = 0;
};

}  // namespace zumie
