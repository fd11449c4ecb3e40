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
#include <QTreeWidget>
#include <QUrl>
#include <stdexcept>

#include "app/actions/clear_ranking.h"
#include "app/actions/get_comments.h"
#include "app/actions/get_month_range.h"
#include "app/window/web_addresses.h"
#include "app/window/wrapping_button.h"
#include "view/ranking_list.h"

namespace zumie {
namespace {

// Places are given in twips; at 96 dpi a pixel is 15 twips, and Qt scales the whole window on
// finer screens.
constexpr int Px(int twips) { return (twips + 7) / 15; }

QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

// A font in which every caption, label and header fits its control.
constexpr char kFontFamily[] = "Noto Sans CJK JP";
constexpr int kFontPixels = 11;

constexpr int kNameColumn = 0;
constexpr int kCountColumn = 1;
constexpr int kMonthColumn = 2;
constexpr int kColumnCount = 3;

QString ToQString(const Text& text) { return QString::fromStdU32String(text); }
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
      exports_{
          *this, *this, *this, *this, services.clock, services.files, services.programDirectory} {
  table_.ResetCommenterTable();
  setWindowTitle(QStringLiteral("zumieコメントランキング(%1.%2.%3)")
                     .arg(ZUMIE_VERSION_MAJOR)
                     .arg(ZUMIE_VERSION_MINOR)
                     .arg(ZUMIE_VERSION_PATCH));
  setFixedSize(Px(7665), Px(5400));
  QFont font(QString::fromLatin1(kFontFamily));
  font.setPixelSize(kFontPixels);
  setFont(font);
  CreateControls(cgiAddress);
  ConnectEvents();
}

Form1::~Form1() { qDeleteAll(pending_); }

void Form1::CreateControls(const QString& cgiAddress) {
  // Labels first: a label that reaches under the text box beside it stays behind it.
  const auto label = [this](const char* name, const QString& caption, QRect place) {
    auto* widget = new QLabel(caption, this);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
  };
  label("Label1", QStringLiteral("zumieのURL："), TwipsRect(120, 60, 1335, 255));
  label("Label2", QStringLiteral("1月分取得："), TwipsRect(120, 540, 1335, 255));
  label("Label3", QStringLiteral("年："), TwipsRect(120, 900, 495, 255));
  label("Label4", QStringLiteral("日："), TwipsRect(1440, 900, 495, 255));
  label("Label5", QStringLiteral("～"), TwipsRect(2280, 900, 495, 255));

  const auto textBox = [this](int index, const QString& initial, QRect place) {
    auto* widget = new QLineEdit(initial, this);
    widget->setObjectName(QStringLiteral("Text%1").arg(index + 1));
    widget->setGeometry(place);
    text_[index] = widget;
  };
  textBox(0, cgiAddress, TwipsRect(1200, 0, 6375, 270));
  textBox(1, QStringLiteral("2005/12"), TwipsRect(1200, 480, 855, 270));
  textBox(2, QStringLiteral("2004"), TwipsRect(480, 840, 735, 270));
  textBox(3, QStringLiteral("09"), TwipsRect(1800, 840, 375, 270));
  textBox(4, QStringLiteral("12"), TwipsRect(2520, 840, 375, 270));

  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("Line1"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setGeometry(Px(120), Px(360), Px(7440) - Px(120), 1);

  const auto button = [this](int index, const QString& caption, QRect place) {
    auto* widget = new WrappingButton(caption, this);
    widget->setObjectName(QStringLiteral("Command%1").arg(index + 1));
    widget->setGeometry(place);
    command_[index] = widget;
  };
  button(0, QStringLiteral("コメント取得"), TwipsRect(3000, 480, 1335, 255));
  button(4, QStringLiteral("まとめてGET"), TwipsRect(3000, 840, 1335, 255));
  button(1, QStringLiteral("クリア"), TwipsRect(6240, 1200, 1335, 375));
  button(2, QStringLiteral("クリップボードにコピー"), TwipsRect(6240, 1920, 1335, 495));
  button(3, QStringLiteral("CSV書き出し"), TwipsRect(6240, 2520, 1335, 375));
  button(6, QStringLiteral("動作報告"), TwipsRect(6240, 4080, 1335, 375));
  button(5, QStringLiteral("最新版を確認"), TwipsRect(6240, 4560, 1335, 375));

  optionGroup_ = new QButtonGroup(this);
  const auto option = [this](int index, const QString& caption, QRect place) {
    auto* widget = new QRadioButton(caption, this);
    widget->setObjectName(QStringLiteral("Option1_%1").arg(index));
    widget->setGeometry(place);
    optionGroup_->addButton(widget, index);
    option_[index] = widget;
  };
  option(0, QStringLiteral("コメントランキング"), TwipsRect(4440, 480, 2775, 255));
  option(1, QStringLiteral("一番乗りランキング"), TwipsRect(4440, 840, 2775, 255));
  option_[0]->setChecked(true);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("ListView1"));
  list_->setGeometry(TwipsRect(0, 1200, 6135, 3855));
  list_->setColumnCount(kColumnCount);
  list_->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("回数"), QStringLiteral("日付")});
  list_->headerItem()->setTextAlignment(kCountColumn, Qt::AlignRight | Qt::AlignVCenter);
  list_->setColumnWidth(kNameColumn, Px(2000));
  list_->setColumnWidth(kCountColumn, Px(1000));
  list_->setColumnWidth(kMonthColumn, Px(1440));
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
  statusBar_->setObjectName(QStringLiteral("StatusBar1"));
  statusBar_->setSizeGripEnabled(false);
  statusBar_->setGeometry(TwipsRect(0, 5025, 7665, 375));
  statePanel_ = new QLabel(QStringLiteral("Ready"), statusBar_);
  statePanel_->setObjectName(QStringLiteral("StatePanel"));
  statePanel_->setFixedWidth(Px(2000));
  countPanel_ = new QLabel(QStringLiteral("0件みつかりました"), statusBar_);
  countPanel_->setObjectName(QStringLiteral("CountPanel"));
  statusBar_->addWidget(statePanel_);
  statusBar_->addWidget(countPanel_, 1);
}

void Form1::ConnectEvents() {
  connect(command_[0], &QPushButton::clicked, this,
          [this] { RunAction([this] { GetComments(context_); }); });
  connect(command_[1], &QPushButton::clicked, this,
          [this] { RunAction([this] { ClearRanking(*this, table_); }); });
  connect(command_[2], &QPushButton::clicked, this,
          [this] { RunAction([this] { ExportToClipboard(table_, RowCount(), exports_); }); });
  connect(command_[3], &QPushButton::clicked, this,
          [this] { RunAction([this] { ExportToCsvFile(table_, RowCount(), exports_); }); });
  connect(command_[4], &QPushButton::clicked, this,
          [this] { RunAction([this] { GetMonthRange(context_); }); });
  connect(command_[5], &QPushButton::clicked, this, [] { OpenWebPage(kLatestVersionPage); });
  connect(command_[6], &QPushButton::clicked, this, [] { OpenWebPage(kOperationReportPage); });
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
  for (int index = 0; index < 5; ++index) command_[index]->setEnabled(enabled);
}

Text Form1::ReadTextBox(TextBox box) { return ToText(text_[static_cast<int>(box)]->text()); }

void Form1::WriteMonthText(const Text& month) { text_[1]->setText(ToQString(month)); }

RankingMode Form1::ReadRankingMode() {
  return option_[0]->isChecked() ? RankingMode::CommentRanking : RankingMode::FirstCommentRanking;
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
                  title ? ToQString(*title) : QString::fromLatin1(kApplicationTitle), body,
                  QMessageBox::Ok, this);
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
