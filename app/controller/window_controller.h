#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/actions/front_end_services.h"
#include "app/actions/month_outcome.h"
#include "app/actions/window_interface.h"
#include "app/controller/window_view.h"
#include "app/form/controls.h"
#include "app/form/list_menu.h"
#include "common/folders.h"
#include "report/ranking_report.h"
#include "report/shown_ranking.h"
#include "tally/commenter_table.h"
#include "view/ranking_rows.h"

namespace zumie {

// What the window does, without a toolkit: which action each event runs, the busy rule, the
// closing state, the sort state and the list's rows, the row copy and the message boxes. A skin
// creates the controls, forwards its events here and carries out what the WindowView it hands in
// is asked. To the actions the controller is the whole window (WindowInterface).
//
// Closing the window while an action runs unwinds the action at its next round of pending events
// (ShutdownRequested); the skin is told to end the window once the outermost action has returned.
class WindowController final : public WindowInterface {
 public:
  // Resets the table. Nothing is asked of the view until the first event. The services and the
  // folders are a skin's main's (or a test's), kept as they are handed in.
  WindowController(WindowView& view, CommenterTable& table, const FrontEndServices& services,
                   Folders folders);

  // Events of the skin.

  // A click on a button of the form.
  void Press(ButtonSlot button);
  // A click on the list's header, on the 0-based column.
  void ClickHeader(int column);
  // A double-click in the list: copies the selected row.
  void DoubleClickList();
  // A choice of the list's right-click menu: the ranking as an HTML fragment or a markdown table
  // on the clipboard, or the chart saved as PNG, at 1× and at 2× beside it ("name@2x.png").
  void ChooseListMenu(ListMenuItem item);
  // The right-click that opens the list's menu was on the row shown at position, or on no row:
  // the row whose comments "コメント一覧を表示" lists.
  void PointListRow(std::optional<std::int32_t> position) { menuRow_ = position; }
  // The window's close button (or the program told to stop).
  void Close();

  // Whether the window has been closed; from then on every action unwinds and none starts.
  bool Closing() const { return closing_; }
  // Runs the pending events, then tells whether the window has been closed: the stop question of
  // a download, which keeps the window answering while it waits for the server.
  bool PumpAndCheckClosing();

  // The row shown at position, for the skin's virtual list. REQUIRES: 0 <= position < RowCount().
  ShownTexts ShownRow(std::int32_t position) const { return rows_.Shown(position); }
  // How many rows there are to show; during a rebuild, more or fewer than the list shows yet.
  std::int32_t RowsToShow() const { return rows_.Count(); }

  // The window as the actions see it.
  void ProcessPendingEvents() override;
  MonthRequest ReadMonthRequest() override;
  void ShowMonthState(MonthState state) override;
  void SetStatePanel(const Text& text) override { view_.SetStatePanel(text); }
  void ShowMessage(const Text& text, MessageIcon icon, const std::optional<Text>& title) override;
  void ClearClipboard() override { view_.ClearClipboard(); }
  void SetClipboardText(const Text& text) override { view_.SetClipboardText(text); }
  void SetSortOrder(std::int32_t order) override;
  void SetSortKey(std::int16_t key) override;
  void SetSorted(bool sorted) override;
  std::int32_t SortOrder() override { return sort_.order; }
  void ClearRows() override;
  RowId AppendRow() override;
  void SetRowText(RowId row, int column, std::u32string_view text) override;
  std::int32_t RowCount() override { return rows_.Count(); }
  std::optional<RankingRow> SelectedRow() override;
  void SetListInput(bool enabled) override;
  void RepaintList() override { view_.RepaintList(); }
  void SetCountPanel(const Text& text) override { view_.SetCountPanel(text); }
  void SetWorkingButtons(bool enabled) override;
  Text ReadTextBox(TextBox box) override { return view_.ReadTextBox(box); }
  void WriteMonthText(const Text& month) override;
  // CommentRanking while Option1(0) is selected, otherwise FirstCommentRanking.
  RankingMode ReadRankingMode();

 private:
  // Runs an event's work: a shutdown ends it here, and any other failure is shown in a message
  // box, never crossing into the toolkit's frames.
  template <typename Action>
  void RunAction(Action&& action);
  // aliases.txt in the folder of setting.csv.
  std::filesystem::path AliasFilePath() const;
  // The groups of aliases.txt, or none when there is no such file. A file that cannot be read is
  // shown in a box, and gives none.
  AliasSet LoadAliasFile();
  // The suggested groups in a box that offers to copy them.
  void ShowAliasSuggestions();
  // The counted comments of the pointed row's person, from the month store, in a box.
  void ShowComments();
  // Fetches a month or a range, then shows in the state panel and its tip why any month failed.
  template <typename Fetch>
  void RunFetch(Fetch&& fetch);
  // Shows the sort settings and, while the list's input is on, puts the rows in their order.
  void ApplySort();
  // Shows the rows anew once the list's input is on.
  void RowsChanged();
  // Notes a month whose page the table has counted, and the ranking mode it counted by, for the
  // report's title.
  void NoteMonth(const Text& month, RankingMode mode);
  // The list's ranking, titled with the months counted since the last clear.
  RankingReport ShownReport() const;
  void SaveChartImage();
  // The folder the chart's save dialog starts in: the documents folder, else the home folder.
  std::filesystem::path ChartFolder() const;

  WindowView& view_;
  CommenterTable& table_;
  // The ranking the list, the exports, the copies and the chart show: the report of the table by
  // the alias file read at the last fetch.
  ShownRanking shown_;
  const FrontEndServices services_;
  const Folders folders_;
  // The months counted into the table since it was last reset, oldest first, and the ranking
  // mode of the last fetch.
  std::vector<Text> months_;
  RankingMode mode_ = RankingMode::CommentRanking;
  std::optional<std::int32_t> menuRow_;

  RankingRows rows_;
  SortSettings sort_;
  bool listInput_ = true;
  // Rows changed while the list's input was off, to be shown when it is switched on.
  bool rowsPending_ = false;

  bool closing_ = false;
  int actionDepth_ = 0;
};

}  // namespace zumie
