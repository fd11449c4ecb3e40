#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "app/actions/action_context.h"
#include "app/actions/window_interface.h"
#include "app/form/controls.h"
#include "export/output_file.h"
#include "export/ranking_export.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace zumie {

// The platform services behind the window's actions, handed in by main (or a test).
struct WindowServices {
  TickClock& clock;
  FetchServices& retrieval;
  FileOpener& files;
  // The program's directory, where setting.csv is written, and the user's documents folder, where
  // it goes when the program's cannot take it.
  std::filesystem::path programDirectory;
  std::filesystem::path documentsDirectory;
};

// The main window: the controls at their fixed places, the event wiring and the window interface
// on top of Qt Widgets. Closing it while an action runs unwinds the action at its next round of
// pending events (ShutdownRequested), and the application quits once the outermost handler returns.
class Form1 final : public QWidget, public WindowInterface {
  Q_OBJECT

 public:
  // Resets the table and writes the caption. Text1 starts with cgiAddress.
  Form1(CommenterTable& table, const WindowServices& services, const QString& cgiAddress,
        QWidget* parent = nullptr);
  ~Form1() override;

  // Whether the window has been closed; from then on every action unwinds and none starts.
  bool Closing() const { return closing_; }

  void SetStatePanel(const Text& text) override;
  void SetCountPanel(const Text& text) override;
  void SetWorkingButtons(bool enabled) override;
  Text ReadTextBox(TextBox box) override;
  void WriteMonthText(const Text& month) override;
  RankingMode ReadRankingMode() override;
  void SetSortOrder(std::int32_t order) override;
  void SetSortKey(std::int16_t key) override;
  void SetSorted(bool sorted) override;
  std::int32_t SortOrder() override { return sortOrder_; }
  void ClearRows() override;
  RowId AppendRow() override;
  void SetRowText(RowId row, int column, const Text& text) override;
  std::int32_t RowCount() override { return static_cast<std::int32_t>(rows_.size()); }
  std::optional<RankingRow> SelectedRow() override;
  void SetListInput(bool enabled) override;
  void RepaintList() override;
  void ShowMessage(const Text& text, MessageIcon icon, const std::optional<Text>& title) override;
  void ClearClipboard() override;
  void SetClipboardText(const Text& text) override;
  void ProcessPendingEvents() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls(const QString& cgiAddress);
  void ConnectEvents();
  // Runs an action from a handler: a shutdown ends it here, never crossing into Qt's frames.
  template <typename Action>
  void RunAction(Action&& action);
  // Puts the rows into the order of the sort settings while sorting is on and the list's input is
  // on; during a rebuild (input off) the order waits, so that a rebuild sorts once.
  void ApplySort();
  static void OpenWebPage(const char* address);

  CommenterTable& table_;
  ActionContext context_;
  ExportServices exports_;

  // Text1 to Text5, Command1 to Command7 and Option1, indexed as app/form/controls.h lists them.
  QLineEdit* text_[kTextBoxCount] = {};
  QPushButton* command_[kButtonCount] = {};
  QRadioButton* option_[kOptionCount] = {};
  QButtonGroup* optionGroup_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QLabel* statePanel_ = nullptr;
  QLabel* countPanel_ = nullptr;

  // Rows appended since the last ClearRows, in the order they were appended.
  std::vector<QTreeWidgetItem*> rows_;
  // Rows appended while the list's input is off: they join the list together when it is
  // switched on again, so that a rebuild inserts once.
  QList<QTreeWidgetItem*> pending_;
  bool sorted_ = false;
  std::int16_t sortKey_ = 0;
  std::int32_t sortOrder_ = 0;
  bool listInput_ = true;
  // The order the rows were last put in, while no row has changed since.
  std::optional<std::pair<int, Qt::SortOrder>> sortedAs_;

  bool closing_ = false;
  int actionDepth_ = 0;
};

}  // namespace zumie
