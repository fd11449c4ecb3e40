#include "app/window/form1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringList>
#include <QTreeWidget>
#include <QUrl>
#include <stdexcept>

#include "app/actions/clear_ranking.h"
#include "app/actions/get_comments.h"
#include "app/actions/get_month_range.h"
#include "app/form/controls.h"
#include "app/form/text_box_slot.h"
#include "app/form/web_addresses.h"
#include "app/window/wrapping_button.h"
#include "common/state_texts.h"
#include "view/ranking_list.h"

namespace zumie {
namespace {

// Places are given in twips; at 96 dpi a pixel is 15 twips, and Qt scales the whole window on
// finer screens.
constexpr int Px(int twips) { return (twips + 7) / 15; }

QRect TwipsRect(const TwipsPlace& place) {
  return QRect(Px(place.left), Px(place.top), Px(place.width), Px(place.height));
}

// A font in which every caption, label and header fits its control.
constexpr char kFontFamily[] = "Noto Sans CJK JP";
constexpr int kFontPixels = 11;

QString ToQString(const Text& text) { return QString::fromStdU32String(text); }
QString ToQString(std::u16string_view text) { return QStringView(text).toString(); }
Text ToText(const QString& text) { return text.toStdU32String(); }

// A row of the ranking list. The count column orders by number; the others by Qt's default
// comparison of their texts.
class RankingItem final : public QTreeWidgetItem {
 public:
  RankingItem() : QTreeWidgetItem(UserType) {
    setTextAlignment(kCountColumn, Qt::AlignRight | Qt::AlignVCenter);
  }

  void setData(int column, int role, const QVariant& value) override {
    QTreeWidgetItem::setData(column, role, value);
    if (column == kCountColumn && (role == Qt::DisplayRole || role == Qt::EditRole)) {
      count_ = CountTextValue(ToText(value.toString()));
    }
  }

  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : kNameColumn;
    if (column != kCountColumn || other.type() != UserType) {
      return QTreeWidgetItem::operator<(other);
    }
    const auto& right = static_cast<const RankingItem&>(other);
    if (count_ && right.count_) return *count_ < *right.count_;
    return CountTextLess(ToText(text(kCountColumn)), ToText(right.text(kCountColumn)));
  }

 private:
  // The number the count text stands for, kept so that sorting parses no text.
  std::optional<long long> count_;
};

}  // namespace

Form1::Form1(CommenterTable& table, const WindowServices& services, const QString& cgiAddress,
             QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      table_(table),
      context_{*this, services.clock, table, services.retrieval},
      exports_{*this,
               *this,
               *this,
               *this,
               services.clock,
               services.files,
               services.programDirectory,
               services.documentsDirectory} {
  table_.ResetCommenterTable();
  setWindowTitle(ToQString(kFormCaption)
                     .arg(ZUMIE_VERSION_MAJOR)
                     .arg(ZUMIE_VERSION_MINOR)
                     .arg(ZUMIE_VERSION_PATCH));
  setFixedSize(Px(kFormWidth), Px(kFormHeight));
  QFont font(QString::fromLatin1(kFontFamily));
  font.setPixelSize(kFontPixels);
  setFont(font);
  CreateControls(cgiAddress);
  ConnectEvents();
}

Form1::~Form1() { qDeleteAll(pending_); }

void Form1::CreateControls(const QString& cgiAddress) {
  for (const LabelControl& label : kLabels) {
    auto* widget = new QLabel(ToQString(label.caption), this);
    widget->setObjectName(QString::fromLatin1(label.name));
    widget->setGeometry(TwipsRect(label.place));
  }

  for (const MemberControl<TextBoxSlot>& box : kTextBoxes) {
    auto* widget =
        new QLineEdit(box.slot == kCgiAddressBox ? cgiAddress : ToQString(box.text), this);
    widget->setObjectName(QString::fromLatin1(box.name));
    widget->setGeometry(TwipsRect(box.place));
    text_[box.slot] = widget;
  }

  auto* line = new QFrame(this);
  line->setObjectName(QString::fromLatin1(kLine.name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setGeometry(Px(kLine.x1), Px(kLine.y), Px(kLine.x2) - Px(kLine.x1), 1);

  for (const MemberControl<ButtonSlot>& button : kButtons) {
    auto* widget = new WrappingButton(ToQString(button.text), this);
    widget->setObjectName(QString::fromLatin1(button.name));
    widget->setGeometry(TwipsRect(button.place));
    command_[button.slot] = widget;
  }

  optionGroup_ = new QButtonGroup(this);
  for (const MemberControl<OptionSlot>& option : kOptions) {
    auto* widget = new QRadioButton(ToQString(option.text), this);
    widget->setObjectName(QString::fromLatin1(option.name));
    widget->setGeometry(TwipsRect(option.place));
    optionGroup_->addButton(widget, option.slot);
    option_[option.slot] = widget;
  }
  option_[kCommentRankingOption]->setChecked(true);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QString::fromLatin1(kListName));
  list_->setGeometry(TwipsRect(kListPlace));
  list_->setColumnCount(kColumnCount);
  QStringList headers;
  for (const ColumnControl& column : kListColumns) headers << ToQString(column.header);
  list_->setHeaderLabels(headers);
  list_->headerItem()->setTextAlignment(kCountColumn, Qt::AlignRight | Qt::AlignVCenter);
  for (int column = 0; column < kColumnCount; ++column) {
    list_->setColumnWidth(column, Px(kListColumns[column].width));
  }
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionsMovable(false);
  list_->header()->setSectionsClickable(true);
  list_->viewport()->installEventFilter(this);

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
  connect(command_[kGetCommentsButton], &QPushButton::clicked, this,
          [this] { RunAction([this] { GetComments(context_); }); });
  connect(command_[kClearButton], &QPushButton::clicked, this,
          [this] { RunAction([this] { ClearRanking(*this, table_); }); });
  connect(command_[kCopyButton], &QPushButton::clicked, this,
          [this] { RunAction([this] { ExportToClipboard(table_, RowCount(), exports_); }); });
  connect(command_[kCsvButton], &QPushButton::clicked, this,
          [this] { RunAction([this] { ExportToCsvFile(table_, RowCount(), exports_); }); });
  connect(command_[kGetMonthRangeButton], &QPushButton::clicked, this,
          [this] { RunAction([this] { GetMonthRange(context_); }); });
  connect(command_[kLatestVersionButton], &QPushButton::clicked, this,
          [] { OpenWebPage(kLatestVersionPage); });
  connect(command_[kOperationReportButton], &QPushButton::clicked, this,
          [] { OpenWebPage(kOperationReportPage); });
  connect(list_->header(), &QHeaderView::sectionClicked, this,
          [this](int section) { SortByHeaderClick(*this, section + 1); });
}

template <typename Action>
void Form1::RunAction(Action&& action) {
  if (closing_) return;
  ++actionDepth_;
  try {
    action();
  } catch (const ShutdownRequested&) {
    // The window closed; the action has unwound and nothing of it runs any more.
  }
  --actionDepth_;
  if (closing_ && actionDepth_ == 0) QCoreApplication::quit();
}

void Form1::OpenWebPage(const char* address) {
  QDesktopServices::openUrl(QUrl(QString::fromLatin1(address)));
}

void Form1::closeEvent(QCloseEvent* event) {
  closing_ = true;
  event->accept();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    CopySelectedRow(*this, *this);
  }
  return QWidget::eventFilter(watched, event);
}

void Form1::SetStatePanel(const Text& text) {
  statePanel_->setText(ToQString(text));
  statePanel_->repaint();
}

void Form1::SetCountPanel(const Text& text) {
  countPanel_->setText(ToQString(text));
  countPanel_->repaint();
}

void Form1::SetWorkingButtons(bool enabled) {
  for (ButtonSlot button : kWorkingButtons) command_[button]->setEnabled(enabled);
}

Text Form1::ReadTextBox(TextBox box) { return ToText(text_[SlotOf(box)]->text()); }

void Form1::WriteMonthText(const Text& month) { text_[kMonthBox]->setText(ToQString(month)); }

RankingMode Form1::ReadRankingMode() {
  return option_[kCommentRankingOption]->isChecked() ? RankingMode::CommentRanking
                                                     : RankingMode::FirstCommentRanking;
}

void Form1::SetSortOrder(std::int32_t order) {
  sortOrder_ = order;
  ApplySort();
}

void Form1::SetSortKey(std::int16_t key) {
  sortKey_ = key;
  ApplySort();
}

void Form1::SetSorted(bool sorted) {
  sorted_ = sorted;
  list_->header()->setSortIndicatorShown(sorted);
  ApplySort();
}

void Form1::ApplySort() {
  if (!sorted_ || !listInput_ || sortKey_ < 0 || sortKey_ >= kColumnCount) return;
  const std::pair<int, Qt::SortOrder> order{
      sortKey_, sortOrder_ == 0 ? Qt::AscendingOrder : Qt::DescendingOrder};
  if (sortedAs_ == order) {
    // A header click may have moved the indicator by itself; it shows the settings.
    list_->header()->setSortIndicator(order.first, order.second);
    return;
  }
  list_->sortItems(order.first, order.second);
  sortedAs_ = order;
}

void Form1::ClearRows() {
  rows_.clear();
  qDeleteAll(pending_);
  pending_.clear();
  list_->clear();
}

RowId Form1::AppendRow() {
  auto* item = new RankingItem;
  if (listInput_) {
    list_->addTopLevelItem(item);
  } else {
    pending_.push_back(item);
  }
  rows_.push_back(item);
  sortedAs_.reset();
  return rows_.size() - 1;
}

void Form1::SetRowText(RowId row, int column, const Text& text) {
  if (column < 0 || column >= kColumnCount) throw std::out_of_range("no such column");
  rows_.at(row)->setText(column, ToQString(text));
  sortedAs_.reset();
  ApplySort();
}

std::optional<RankingRow> Form1::SelectedRow() {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  const QTreeWidgetItem* item = selected.first();
  return RankingRow{ToText(item->text(kNameColumn)), ToText(item->text(kCountColumn)),
                    ToText(item->text(kMonthColumn))};
}

void Form1::SetListInput(bool enabled) {
  listInput_ = enabled;
  list_->setEnabled(enabled);
  if (enabled && !pending_.isEmpty()) {
    list_->addTopLevelItems(pending_);
    pending_.clear();
  }
  ApplySort();
}

void Form1::RepaintList() { list_->viewport()->update(); }

void Form1::ShowMessage(const Text& text, MessageIcon icon, const std::optional<Text>& title) {
  if (closing_) throw ShutdownRequested{};
  QString body = ToQString(text);
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon,
                  title ? ToQString(*title) : ToQString(kApplicationTitle), body, QMessageBox::Ok,
                  this);
  box.exec();
  // The window may have been closed while the box was open.
  if (closing_) throw ShutdownRequested{};
}

void Form1::ClearClipboard() { QGuiApplication::clipboard()->clear(); }

void Form1::SetClipboardText(const Text& text) {
  QGuiApplication::clipboard()->setText(ToQString(text));
}

void Form1::ProcessPendingEvents() {
  if (!closing_) QCoreApplication::processEvents();
  if (closing_) throw ShutdownRequested{};
}

}  // namespace zumie
