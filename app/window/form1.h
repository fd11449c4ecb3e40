#pragma once

#include <QString>
#include <QWidget>

#include "app/controller/window_controller.h"
#include "app/controller/window_view.h"
#include "app/form/controls.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeView;

namespace zumie {

class RankingTableModel;

// The main window on Qt Widgets: the controls of app/form/controls.h at their places, their events
// forwarded to the WindowController, and the drawing it asks for. The list is a QTreeView over the
// controller's rows (RankingTableModel).
class Form1 final : public QWidget, private WindowView {
  Q_OBJECT

 public:
  // Resets the table and writes the caption. Text1 starts with cgiAddress.
  Form1(CommenterTable& table, const FrontEndServices& services, const Folders& folders,
        const QString& cgiAddress, QWidget* parent = nullptr);
  ~Form1() override;

  WindowController& Controller() { return controller_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls(const QString& cgiAddress);
  void ConnectEvents();

  void ProcessPendingEvents() override;
  void EndWindow() override;
  void SetStatePanel(const Text& text) override;
  void SetStateTip(const Text& text) override;
  void SetCountPanel(const Text& text) override;
  void SetWorkingButtons(bool enabled) override;
  Text ReadTextBox(TextBox box) override;
  void WriteTextBox(TextBox box, const Text& text) override;
  bool CommentRankingSelected() override;
  void ShowMessage(const Text& text, MessageIcon icon, const Text& title) override;
  void ClearClipboard() override;
  void SetClipboardText(const Text& text) override;
  void SetClipboardHtml(const Text& html, const Text& text) override;
  std::optional<std::filesystem::path> AskChartFile(
      const std::filesystem::path& suggested) override;
  std::string PaintChartPng(const ChartLayout& chart, double scale) override;
  // The list's right-click menu, at a place of its viewport.
  void ShowListMenu(const QPoint& at);
  void OpenWebPage(const char* address) override;
  bool OpenFile(const std::filesystem::path& file) override;
  bool AskYesNo(const Text& text, const Text& title) override;
  void ShowRows(std::int32_t count) override;
  void ShowSortArrow(std::optional<int> column, bool descending) override;
  void SetListInput(bool enabled) override;
  void RepaintList() override;
  std::optional<std::int32_t> SelectedPosition() override;

  WindowController controller_;

  // Text1 to Text5, Command1 to Command7 and Option1, indexed as app/form/controls.h lists them.
  QLineEdit* text_[kTextBoxCount] = {};
  QPushButton* command_[kButtonCount] = {};
  QRadioButton* option_[kOptionCount] = {};
  QButtonGroup* optionGroup_ = nullptr;
  QTreeView* list_ = nullptr;
  RankingTableModel* model_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QLabel* statePanel_ = nullptr;
  QLabel* countPanel_ = nullptr;
};

}  // namespace zumie
