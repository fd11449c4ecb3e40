/*
 * Builds the fixed-size main window from the tables of controls.h and joins it to a
 * WindowController in both directions. User events go to the controller, which answers through the
 * private WindowView overrides that read or change the widgets. Controls are created before events
 * are connected, because the connections read the stored widget pointers. The list holds no rows
 * of its own: its model reads them from the controller. Message boxes, the menu, the wait for a
 * file opener and ProcessPendingEvents run events inside a call, so a close or a click can arrive
 * while an action is still under way.
 */
#include "app/window/form1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include "app/form/list_menu.h"
#include "app/window/chart_painter.h"
#include "app/window/ranking_table_model.h"
#include "app/window/sort_arrow_style.h"
#include "app/window/wrapping_button.h"
#include "common/path_text.h"
#include "common/state_texts.h"
#include "view/ranking_list.h"

namespace zumie {
namespace {

// Places are given in twips; at 96 dpi a pixel is 15 twips, and Qt scales the whole window on
// finer screens.
constexpr int Px(int twips) { return (twips + 7) / 15; }

// Each value is rounded by itself, so a right edge can differ by a pixel from its own rounded
// twips. Left 8 and width 8 both give 1 and an edge at 2, while 16 twips round to 1.
QRect TwipsRect(const TwipsPlace& place) {
  return QRect(Px(place.left), Px(place.top), Px(place.width), Px(place.height));
}

// A font in which every caption, label and header fits its control.
constexpr char kFontFamily[] = "Noto Sans CJK JP";
constexpr int kFontPixels = 11;
// How long the opening of a file is waited for before the program it started counts as taking it.
constexpr int kOpenerWaitMs = 3000;

QString ToQString(const Text& text) { return QString::fromStdU32String(text); }
QString ToQString(std::u16string_view text) { return QStringView(text).toString(); }
Text ToText(const QString& text) { return text.toStdU32String(); }

}  // namespace

// The controller gets this view while the widget pointers, declared after it, are not yet set, so
// its constructor must not call back into the view. CustomizeWindowHint drops the default buttons,
// leaving the ones listed here: there is no maximize button, which suits a fixed size.
Form1::Form1(CommenterTable& table, const FrontEndServices& services, const Folders& folders,
             const QString& cgiAddress, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      controller_(*this, table, services, folders) {
  setWindowTitle(ToQString(kFormCaption)
                     .arg(ZUMIE_VERSION_MAJOR)
                     .arg(ZUMIE_VERSION_MINOR)
                     .arg(ZUMIE_VERSION_PATCH));
  setFixedSize(Px(kFormWidth), Px(kFormHeight));
  QFont font(QString::fromLatin1(kFontFamily));
  // Set in pixels, like the controls' places, so that text and boxes keep their proportion
  // whatever the desktop's point size setting.
  font.setPixelSize(kFontPixels);
  setFont(font);
  CreateControls(cgiAddress);
  ConnectEvents();
}

// The list reads the controller's rows, and the controller goes before the widgets do: the list
// goes first, and without this window watching its events while it is taken apart.
Form1::~Form1() {
  list_->viewport()->removeEventFilter(this);
  // The model is a child of the list and goes with it. Deleting a child also takes it off its
  // parent's list, so the QWidget destructor does not delete it again.
  delete list_;
}

// Each widget is a child of the window or of another widget in it, which frees it; the stored
// pointers own nothing. Qt's default Tab order follows creation order, so reordering these blocks
// changes how the keyboard moves through the window.
void Form1::CreateControls(const QString& cgiAddress) {
  for (const LabelControl& label : kLabels) {
    auto* widget = new QLabel(ToQString(label.caption), this);
    widget->setObjectName(QString::fromLatin1(label.name));
    widget->setGeometry(TwipsRect(label.place));
  }

  for (const TextBoxControl& box : kTextBoxes) {
    // Only Text1 ignores the text in its table entry and starts with the address given by the
    // caller.
    auto* widget =
        new QLineEdit(box.box == TextBox::Text1 ? cgiAddress : ToQString(box.text), this);
    widget->setObjectName(QString::fromLatin1(box.name));
    widget->setGeometry(TwipsRect(box.place));
    text_[static_cast<int>(box.box)] = widget;
  }

  auto* line = new QFrame(this);
  line->setObjectName(QString::fromLatin1(kLine.name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  // The width is the difference of the rounded ends, so that both ends fall on their own rounded
  // pixel: 8 to 37 twips gives 1 to 2, a width of 1, whereas rounding the 29 twips alone would
  // give 2.
  line->setGeometry(Px(kLine.x1), Px(kLine.y), Px(kLine.x2) - Px(kLine.x1), 1);

  for (const MemberControl<ButtonSlot>& button : kButtons) {
    auto* widget = new WrappingButton(ToQString(button.text), this);
    widget->setObjectName(QString::fromLatin1(button.name));
    widget->setGeometry(TwipsRect(button.place));
    command_[button.slot] = widget;
  }

  // The group makes the options exclusive, and gives each its slot number as its id.
  optionGroup_ = new QButtonGroup(this);
  for (const MemberControl<OptionSlot>& option : kOptions) {
    auto* widget = new QRadioButton(ToQString(option.text), this);
    widget->setObjectName(QString::fromLatin1(option.name));
    widget->setGeometry(TwipsRect(option.place));
    optionGroup_->addButton(widget, option.slot);
    option_[option.slot] = widget;
  }
  option_[kCommentRankingOption]->setChecked(true);

  list_ = new QTreeView(this);
  list_->setObjectName(QString::fromLatin1(kListName));
  list_->setGeometry(TwipsRect(kListPlace));
  model_ = new RankingTableModel(controller_, list_);
  list_->setModel(model_);
  // The columns exist only once the model is set; a width given before that would be lost.
  for (int column = 0; column < kColumnCount; ++column) {
    list_->setColumnWidth(column, Px(kListColumns[column].width));
  }
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  // Every row is one line: the view lays out only the rows it shows, whatever the count.
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // QTreeView stretches its last column by default, which would override the width set above.
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionsMovable(false);
  // Without this the header emits no sectionClicked, and ConnectEvents relies on it. The view's
  // own sorting stays off: the controller decides the order of the rows.
  list_->header()->setSectionsClickable(true);
  // The arrow points down for a descending order, as in the Windows skin.
  auto* arrows = new SortArrowStyle;
  // setStyle does not take ownership, so the header is made the parent to free the style.
  arrows->setParent(list_->header());
  list_->header()->setStyle(arrows);
  // A scroll area's mouse events arrive at its viewport, not at the view itself, so the filter has
  // to sit there.
  list_->viewport()->installEventFilter(this);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);

  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QString::fromLatin1(kStatusBarName));
  statusBar_->setSizeGripEnabled(false);
  statusBar_->setGeometry(TwipsRect(kStatusBarPlace));
  statePanel_ = new QLabel(ToQString(kReadyText), statusBar_);
  statePanel_->setObjectName(QString::fromLatin1(kStatePanelName));
  statePanel_->setFixedWidth(Px(kStatePanelWidth));
  countPanel_ = new QLabel(ToQString(CountPanelText(0)), statusBar_);
  countPanel_->setObjectName(QString::fromLatin1(kCountPanelName));
  statusBar_->addWidget(statePanel_);
  statusBar_->addWidget(countPanel_, 1);
}

void Form1::ConnectEvents() {
  for (const MemberControl<ButtonSlot>& button : kButtons) {
    const ButtonSlot slot = button.slot;
    // The slot is captured by value, since the loop's variable is gone by the time the button is
    // clicked.
    connect(command_[slot], &QPushButton::clicked, this, [this, slot] { controller_.Press(slot); });
  }
  connect(list_->header(), &QHeaderView::sectionClicked, this,
          [this](int section) { controller_.ClickHeader(section); });
  connect(list_, &QWidget::customContextMenuRequested, this, &Form1::ShowListMenu);
}

// Accepting the event hides the window but does not delete it, as this class sets no
// WA_DeleteOnClose. The controller can therefore still use the view after Close, until the owner
// destroys the form.
void Form1::closeEvent(QCloseEvent* event) {
  event->accept();
  controller_.Close();
}

// The event is passed on after the controller has seen it, so the view still handles it too. A
// double click below the last row also reaches the controller.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
  // The type first: while the list is being destroyed its viewport is asked for no more.
  if (event->type() == QEvent::MouseButtonDblClick && watched == list_->viewport()) {
    controller_.DoubleClickList();
  }
  return QWidget::eventFilter(watched, event);
}

// Button clicks and a close are delivered from here as well, so the controller can be entered
// again before this call returns.
void Form1::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void Form1::EndWindow() { QCoreApplication::quit(); }

void Form1::SetStatePanel(const Text& text) {
  statePanel_->setText(ToQString(text));
  // setText only schedules a paint; repaint draws at once, so the text shows even while an action
  // keeps the event loop from running.
  statePanel_->repaint();
}

void Form1::SetStateTip(const Text& text) { statePanel_->setToolTip(ToQString(text)); }

void Form1::SetCountPanel(const Text& text) {
  countPanel_->setText(ToQString(text));
  countPanel_->repaint();
}

void Form1::SetWorkingButtons(bool enabled) {
  for (ButtonSlot button : kWorkingButtons) command_[button]->setEnabled(enabled);
}

Text Form1::ReadTextBox(TextBox box) { return ToText(text_[static_cast<int>(box)]->text()); }

void Form1::WriteTextBox(TextBox box, const Text& text) {
  text_[static_cast<int>(box)]->setText(ToQString(text));
}

bool Form1::CommentRankingSelected() { return option_[kCommentRankingOption]->isChecked(); }

void Form1::ShowMessage(const Text& text, MessageIcon icon, const Text& title) {
  QString body = ToQString(text);
  // Qt breaks lines at a bare \n, so "a\r\nb" is passed as "a\nb".
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon,
                  ToQString(title), body, QMessageBox::Ok, this);
  box.exec();
}

void Form1::ClearClipboard() { QGuiApplication::clipboard()->clear(); }

void Form1::SetClipboardText(const Text& text) {
  QGuiApplication::clipboard()->setText(ToQString(text));
}

bool Form1::OpenFile(const std::filesystem::path& file) {
  // xdg-open, as Qt's own opening runs it, but with its exit status, which says whether a program
  // took the file (3: none found, 4: it failed). One still running after a while has taken it (an
  // editor it waits for); it then goes on by itself.
  auto* opener = new QProcess(this);
  // The process object outlives this call when the program keeps running, so it deletes itself on
  // finishing or on an error, such as a failed start.
  connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
  connect(opener, &QProcess::errorOccurred, opener, &QObject::deleteLater);
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  // An absolute path starts with a slash, so a file named "-a.html" is not read as an option. No
  // shell is involved, so spaces need no quoting.
  opener->start(QStringLiteral("xdg-open"),
                {QString::fromStdU16String(std::filesystem::absolute(file).u16string())});
  if (!opener->waitForStarted()) return false;
  QEventLoop waiting;
  connect(opener, &QProcess::finished, &waiting, &QEventLoop::quit);
  // Whichever comes first ends the wait, the program's end or the timer. The loop is the timer's
  // context object, so a timer still pending when this function returns is dropped. The window
  // keeps answering meanwhile.
  QTimer::singleShot(kOpenerWaitMs, &waiting, &QEventLoop::quit);
  waiting.exec();
  if (opener->state() != QProcess::NotRunning) return true;
  return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
}

bool Form1::AskYesNo(const Text& text, const Text& title) {
  QString body = ToQString(text);
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QMessageBox::Question, ToQString(title), body, QMessageBox::Yes | QMessageBox::No,
                  this);
  // Closing the box without a choice counts as No, its escape button, and gives false.
  return box.exec() == QMessageBox::Yes;
}

void Form1::SetClipboardHtml(const Text& html, const Text& text) {
  auto* data = new QMimeData;
  data->setHtml(ToQString(html));
  data->setText(ToQString(text));
  // The clipboard takes ownership of data. Both forms go in one object because a second call would
  // replace the first; the program that pastes picks the one it understands.
  QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<std::filesystem::path> Form1::AskChartFile(const std::filesystem::path& suggested) {
  QFileDialog dialog(this, QStringLiteral("グラフを画像で保存"),
                     QString::fromStdString(Utf8Path(suggested)), QStringLiteral("PNG (*.png)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets .png, as the Windows dialog gives it, before the
  // dialog asks whether to replace the file.
  dialog.setDefaultSuffix(QStringLiteral("png"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog.selectedFiles().constFirst();
  const std::string utf8 = chosen.toStdString();
  // The u8string tells the path constructor that the bytes are UTF-8; a plain std::string would be
  // taken in the native narrow encoding.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Form1::PaintChartPng(const ChartLayout& chart, double scale) {
  // A std::runtime_error from PngBytes passes through to the caller.
  return PngBytes(PaintChart(chart, scale));
}

void Form1::ShowListMenu(const QPoint& at) {
  const QModelIndex pointed = list_->indexAt(at);
  // The controller learns the row under the pointer before the menu opens, or nullopt for the
  // empty area, so the chosen entry applies to that row.
  controller_.PointListRow(pointed.isValid() ? std::optional<std::int32_t>(pointed.row())
                                             : std::nullopt);
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("ListMenu"));
  for (const ListMenuEntry& entry : kListMenu) {
    menu.addAction(ToQString(entry.caption))->setData(static_cast<int>(entry.item));
  }
  // The position is in viewport coordinates, so the viewport maps it to the screen. The result is
  // null when the menu is dismissed, and then nothing is chosen.
  const QAction* chosen = menu.exec(list_->viewport()->mapToGlobal(at));
  if (chosen != nullptr)
    controller_.ChooseListMenu(static_cast<ListMenuItem>(chosen->data().toInt()));
}

void Form1::OpenWebPage(const char* address) {
  QDesktopServices::openUrl(QUrl(QString::fromLatin1(address)));
}

void Form1::ShowRows(std::int32_t count) { model_->Reset(count); }

void Form1::ShowSortArrow(std::optional<int> column, bool descending) {
  // With no column the arrow is only hidden. Setting it draws the arrow and does not reorder rows.
  list_->header()->setSortIndicatorShown(column.has_value());
  if (column) {
    list_->header()->setSortIndicator(*column,
                                      descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  }
}

void Form1::SetListInput(bool enabled) { list_->setEnabled(enabled); }

// The row count is unchanged, so no reset is needed: the scheduled paint asks the model for the
// visible cells again.
void Form1::RepaintList() { list_->viewport()->update(); }

std::optional<std::int32_t> Form1::SelectedPosition() {
  // selectedRows returns only rows selected in full, which SelectRows ensures, and SingleSelection
  // keeps it to one at most. The result is the row's zero-based place in the list as shown.
  const QModelIndexList selected = list_->selectionModel()->selectedRows();
  if (selected.isEmpty()) return std::nullopt;
  return selected.first().row();
}

}  // namespace zumie
