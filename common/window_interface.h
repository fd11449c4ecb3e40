#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/ranking_mode.h"
#include "common/text.h"

namespace zumie {

// The text boxes the actions read.
enum class TextBox { Text1, Text2, Text3, Text4, Text5 };

enum class MessageIcon { None, Critical };

// The three texts of a ranking row: name, count text as shown, month.
using RankingRow = std::array<Text, 3>;

// Identifies a row appended since the last ClearRows, whatever the order the list shows.
using RowId = std::size_t;

// Thrown out of ProcessPendingEvents when the window has been closed: it unwinds the action under
// way without running any further step of it. Deliberately not a std::exception, so that the
// actions' failure exits let it pass.
struct ShutdownRequested {};

// Everything the logic needs of the window. The window supplies it on top of the toolkit; tests
// and other front ends supply their own.
class WindowInterface {
 public:
  virtual ~WindowInterface() = default;

  // Panel 1 of the status bar shows exactly this text at once.
  virtual void SetStatePanel(const Text& text) = 0;
  // Panel 2 of the status bar shows this text at once.
  virtual void SetCountPanel(const Text& text) = 0;
  // Enables or disables Command1 to Command5 together; no other control changes.
  virtual void SetWorkingButtons(bool enabled) = 0;

  // The box's current text, including edits made during earlier waits.
  virtual Text ReadTextBox(TextBox box) = 0;
  // Text2 holds this text afterwards.
  virtual void WriteMonthText(const Text& month) = 0;
  virtual RankingMode ReadRankingMode() = 0;

  // Sort settings of the ranking list; they last until changed, across rebuilds. While sorting is
  // on, rows are shown ordered by column `key` (0-based) in direction `order` (0 up, 1 down).
  virtual void SetSortOrder(std::int32_t order) = 0;
  virtual void SetSortKey(std::int16_t key) = 0;
  virtual void SetSorted(bool sorted) = 0;
  virtual std::int32_t SortOrder() = 0;

  // Rows of the ranking list. A row appended while sorting is on takes its place in the order once
  // its texts are set. Column 0 is the main text, 1 and 2 the sub-items.
  virtual void ClearRows() = 0;
  virtual RowId AppendRow() = 0;
  virtual void SetRowText(RowId row, int column, const Text& text) = 0;
  virtual std::int32_t RowCount() = 0;
  // The selected row's texts, or nothing when no row is selected.
  virtual std::optional<RankingRow> SelectedRow() = 0;
  // While input is off the list takes no clicks.
  virtual void SetListInput(bool enabled) = 0;
  virtual void RepaintList() = 0;

  // A modal box with an OK button only; returns when the user has closed it. Without a title of
  // its own it shows the application title. Throws ShutdownRequested when the window was closed
  // while the box was open.
  virtual void ShowMessage(const Text& text, MessageIcon icon,
                           const std::optional<Text>& title) = 0;

  virtual void ClearClipboard() = 0;
  virtual void SetClipboardText(const Text& text) = 0;

  // Rebuilds the ranking list from the table, to its end, before returning.
  virtual void RebuildRankingList() = 0;

  // Lets queued window events run, then returns. Throws ShutdownRequested once the window closed.
  virtual void ProcessPendingEvents() = 0;
};

}  // namespace zumie
