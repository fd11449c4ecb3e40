#include "app/window/form1.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/form/controls.h"
#include "app/form/web_addresses.h"
#include "app/window/interrupt_watch.h"
#include "app/window/wrapping_button.h"
#include "common/interrupt_signals.h"
#include "common/state_texts.h"
#include "common/system_charset.h"
#include "common/tick_clock.h"
#include "export/output_file.h"
#include "loopback/loopback_server.h"
#include "retrieval/http_downloader.h"
#include "tests/support/child_process.h"
#include "tests/support/control_places.h"
#include "tests/support/file_rights.h"
#include "tests/support/files.h"
#include "tests/support/sample_rankings.h"
#include "tests/support/tally_slots.h"
#include "view/ranking_list.h"

// Failed checks show Qt's texts and rectangles as such, not as raw bytes.
static void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }
static void PrintTo(const QRect& rect, std::ostream* os) {
  *os << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace zumie {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using testing::kRanking200409To200412;
using testing::kRanking200512;
using testing::ReadBytes;
using testing::Record;

QString ToQString(const Text& text) { return QString::fromStdU32String(text); }

// Pixels of a length in twips, at 96 dpi.
int Px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }
QRect PxRect(const TwipsPlace& place) {
  return QRect(Px(place.left), Px(place.top), Px(place.width), Px(place.height));
}

const std::string& SamplePage200512() {
  static const std::string bytes = testing::SampleBytes("zumie200512.html");
  return bytes;
}

// Hands a fixed page over as the download, after running `during`, where the user could act
// while the real download blocks.
class ScriptedDownloader final : public Downloader {
 public:
  DownloadResult Download(const std::string& address, BodySink& sink) override {
    addresses.push_back(address);
    if (during) during();
    sink.Start("text/html");
    sink.Receive(page);
    return {true, "", false};
  }

  std::string page = SamplePage200512();
  std::function<void()> during;
  std::vector<std::string> addresses;
};

// Takes the place of the browser: records every web address the window asks the desktop to open.
class UrlRecorder : public QObject {
  Q_OBJECT

 public slots:
  void open(const QUrl& url) { urls.push_back(url.toString().toStdString()); }

 public:
  std::vector<std::string> urls;
};

struct SeenMessage {
  QString text;
  QString title;
  QMessageBox::Icon icon;
  int buttons;
};

// Closes every message box that opens while it lives with its OK button, noting what it showed.
// `onOpen` runs while the box is still open.
class MessageBoxCloser {
 public:
  MessageBoxCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible()) continue;
        seen.push_back({box->text(), box->windowTitle(), box->icon(),
                        static_cast<int>(box->buttons().size())});
        if (onOpen) onOpen();
        box->button(QMessageBox::Ok)->click();
      }
    });
    timer_.start(5);
  }

  std::vector<SeenMessage> seen;
  std::function<void()> onOpen;

 private:
  QTimer timer_;
};

template <typename Downloader>
class WindowTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    QGuiApplication::clipboard()->clear();
  }
  void TearDown() override {
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    // A test's read-only mount over the program's folder goes before the folder.
    testing::Unmount(programFolder.Path());
  }

  void Open(TickClock& clock, const QString& cgiAddress) {
    form = std::make_unique<Form1>(
        table, WindowServices{clock, retrieval, files, programFolder.Path(), Documents()},
        cgiAddress);
    form->show();
  }
  std::filesystem::path Documents() const { return home.Path() / "Documents"; }

  template <typename T>
  T& Child(const char* name) {
    T* widget = form->findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *widget;
  }
  QPushButton& Command(int number) {
    return Child<QPushButton>(("Command" + std::to_string(number)).c_str());
  }
  QTreeWidget& List() { return Child<QTreeWidget>("ListView1"); }
  QString StatePanel() { return Child<QLabel>("StatePanel").text(); }
  QString CountPanel() { return Child<QLabel>("CountPanel").text(); }

  // The rows in the order the list shows them.
  std::vector<RankingRow> ShownRows() {
    std::vector<RankingRow> rows;
    for (int i = 0; i < List().topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = List().topLevelItem(i);
      rows.push_back({item->text(0).toStdU32String(), item->text(1).toStdU32String(),
                      item->text(2).toStdU32String()});
    }
    return rows;
  }
  std::vector<Text> ShownColumn(int column) {
    std::vector<Text> texts;
    for (const RankingRow& row : ShownRows()) texts.push_back(row[column]);
    return texts;
  }

  void ClickHeader(int section) {
    QHeaderView* header = List().header();
    const QPoint middle(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
  }

  testing::ScopedTempDir programFolder;
  testing::ScopedTempDir home;
  CommenterTable table;
  Downloader downloader;
  FetchServices retrieval{downloader};
  ReplacingFileOpener files;
  UrlRecorder browser;
  std::unique_ptr<Form1> form;
};

// The window with a download that costs no time and a clock that moves only when waited on.
class WindowTest : public WindowTestBase<ScriptedDownloader> {
 protected:
  void SetUp() override {
    WindowTestBase::SetUp();
    Open(clock, QStringLiteral("http://127.0.0.1:9/cgi-bin/zumie/zumie.cgi"));
  }

  InstantTickClock clock;
};

TEST_F(WindowTest, TheTitleNamesTheApplicationAndTheBuildsVersion) {
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("zumieコメントランキング(" ZUMIE_VERSION ")"));
}

TEST_F(WindowTest, StartsWithItsCaptionTextsAndPanels) {
  EXPECT_EQ(StatePanel(), ToQString(kReadyText));
  EXPECT_EQ(CountPanel(), ToQString(CountPanelText(0)));
  EXPECT_EQ(Child<QLineEdit>("Text1").text(),
            QStringLiteral("http://127.0.0.1:9/cgi-bin/zumie/zumie.cgi"));
  EXPECT_EQ(Child<QLineEdit>("Text2").text(), QStringLiteral("2005/12"));
  EXPECT_EQ(Child<QLineEdit>("Text3").text(), QStringLiteral("2004"));
  EXPECT_EQ(Child<QLineEdit>("Text4").text(), QStringLiteral("09"));
  EXPECT_EQ(Child<QLineEdit>("Text5").text(), QStringLiteral("12"));
  EXPECT_TRUE(Child<QRadioButton>("Option1_0").isChecked());
  EXPECT_FALSE(Child<QRadioButton>("Option1_1").isChecked());
  EXPECT_EQ(List().topLevelItemCount(), 0);
  EXPECT_EQ(form->RowCount(), 0);

  const std::vector<std::pair<const char*, QString>> captions = {
      {"Label1", QStringLiteral("zumieのURL：")}, {"Label2", QStringLiteral("1月分取得：")},
      {"Label3", QStringLiteral("年：")},         {"Label4", QStringLiteral("日：")},
      {"Label5", QStringLiteral("～")},
  };
  for (const auto& [name, caption] : captions) EXPECT_EQ(Child<QLabel>(name).text(), caption);
  const QString buttons[] = {QStringLiteral("コメント取得"),
                             QStringLiteral("クリア"),
                             QStringLiteral("クリップボードにコピー"),
                             QStringLiteral("CSV書き出し"),
                             QStringLiteral("まとめてGET"),
                             QStringLiteral("最新版を確認"),
                             QStringLiteral("動作報告")};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Command(i + 1).text(), buttons[i]) << i + 1;
  EXPECT_EQ(Child<QRadioButton>("Option1_0").text(), QStringLiteral("コメントランキング"));
  EXPECT_EQ(Child<QRadioButton>("Option1_1").text(), QStringLiteral("一番乗りランキング"));
  const QTreeWidgetItem* header = List().headerItem();
  EXPECT_EQ(header->text(0), QStringLiteral("名前"));
  EXPECT_EQ(header->text(1), QStringLiteral("回数"));
  EXPECT_EQ(header->text(2), QStringLiteral("日付"));
}

TEST_F(WindowTest, StartUpResetsTheTable) {
  table.RecordComment(U"たろう", table.FindSlot(U"たろう"), U"2005/12");
  InstantTickClock otherClock;
  Open(otherClock, QStringLiteral("http://127.0.0.1:9/cgi-bin/zumie/zumie.cgi"));
  EXPECT_EQ(table.EntryCount(), 0);
}

TEST_F(WindowTest, IsFixedSizeWithoutMaximiseButton) {
  EXPECT_EQ(form->size(), QSize(Px(kFormWidth), Px(kFormHeight)));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(WindowTest, ControlsStandAtTheirPlacesInsideTheClientArea) {
  const std::vector<std::pair<const char*, TwipsPlace>> places = testing::ControlPlaces();
  for (const auto& [name, place] : places) {
    EXPECT_EQ(Child<QWidget>(name).geometry(), PxRect(place)) << name;
  }

  const QList<QWidget*> controls =
      form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  EXPECT_EQ(controls.size(), static_cast<qsizetype>(places.size()) + 1);  // and Line1
  for (const QWidget* control : controls) {
    EXPECT_TRUE(form->rect().contains(control->geometry()))
        << control->objectName().toStdString() << " leaves the window";
  }
  const QWidget& bar = Child<QWidget>(kStatusBarName);
  const QRect statePanel = Child<QWidget>(kStatePanelName).geometry();
  const QRect countPanel = Child<QWidget>(kCountPanelName).geometry();
  EXPECT_TRUE(bar.rect().contains(statePanel));
  EXPECT_TRUE(bar.rect().contains(countPanel));
  EXPECT_FALSE(statePanel.intersects(countPanel));
}

// The only overlaps are the layout's own: a label reaches under the text box beside it, which
// stands on top (the caption fits the part left visible, see EveryCaptionLabelAndHeaderFitsWhole),
// and the status bar stands over the list's bottom two pixels (30 twips), as the published places
// have it.
TEST_F(WindowTest, NoControlCoversAnother) {
  const QList<QWidget*> controls =
      form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (qsizetype i = 0; i < controls.size(); ++i) {
    for (qsizetype j = i + 1; j < controls.size(); ++j) {
      // Later children stand on top of earlier ones.
      const QWidget* below = controls[i];
      const QWidget* above = controls[j];
      const QRect both = below->geometry() & above->geometry();
      if (both.isEmpty()) continue;
      // LabelN stands beside TextN.
      const bool labelUnderItsBox = qobject_cast<const QLabel*>(below) != nullptr &&
                                    qobject_cast<const QLineEdit*>(above) != nullptr &&
                                    below->objectName().mid(5) == above->objectName().mid(4);
      const bool barOverTheListsBottom =
          below == &List() && above == &Child<QWidget>(kStatusBarName) && both.height() <= 2;
      EXPECT_TRUE(labelUnderItsBox || barOverTheListsBottom)
          << above->objectName().toStdString() << " covers " << below->objectName().toStdString();
    }
  }
}

TEST_F(WindowTest, TheColumnsFitTheListWithoutScrollingSideways) {
  EXPECT_LE(List().header()->length(), List().viewport()->width());
}

TEST_F(WindowTest, EveryCaptionLabelAndHeaderFitsWhole) {
  EXPECT_EQ(QFontInfo(form->font()).family(), QStringLiteral("Noto Sans CJK JP"));
  const QFontMetrics metrics = form->fontMetrics();

  // A label reaches as far as the text box beside it, which stands on top of it.
  for (const auto& [label, box] : {std::pair{"Label1", "Text1"},
                                   {"Label2", "Text2"},
                                   {"Label3", "Text3"},
                                   {"Label4", "Text4"},
                                   {"Label5", "Text5"}}) {
    const QLabel& widget = Child<QLabel>(label);
    const int visible = std::min(widget.width(), Child<QWidget>(box).x() - widget.x());
    EXPECT_LE(metrics.tightBoundingRect(widget.text()).right() + 1, visible) << label;
    EXPECT_LE(metrics.height(), widget.height()) << label;
  }
  for (int number = 1; number <= 7; ++number) {
    const auto& button = dynamic_cast<const WrappingButton&>(Command(number));
    const QRect area = button.CaptionArea();
    const QRect caption = metrics.boundingRect(area, WrappingButton::kCaptionFlags, button.text());
    EXPECT_TRUE(area.contains(caption))
        << "Command" << number << " needs " << caption.width() << "x" << caption.height();
  }
  for (const char* name : {"Option1_0", "Option1_1"}) {
    const QRadioButton& option = Child<QRadioButton>(name);
    EXPECT_LE(option.sizeHint().width(), option.width()) << name;
    EXPECT_LE(metrics.height(), option.height()) << name;
  }
  const QHeaderView* header = List().header();
  const int indicator = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize) +
                        3 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
  for (int section = 0; section < 3; ++section) {
    const QString text = List().headerItem()->text(section);
    EXPECT_LE(header->fontMetrics().horizontalAdvance(text) + indicator,
              header->sectionSize(section))
        << section;
  }
  for (const char32_t* text :
       {kReadyText, kFetchingText, kFetchSucceededText, kFetchFailedText, kSavingText}) {
    EXPECT_LE(metrics.horizontalAdvance(ToQString(text)), Child<QLabel>("StatePanel").width())
        << ToUtf8(text);
  }
  EXPECT_LE(metrics.horizontalAdvance(ToQString(CountPanelText(10000))),
            Child<QLabel>("CountPanel").width());
}

TEST_F(WindowTest, OnlyTheFiveWorkingButtonsAreDisabledDuringAFetch) {
  std::vector<std::pair<std::string, bool>> duringFetch;
  downloader.during = [&] {
    for (const char* name :
         {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Command7",
          "ListView1", "Text1", "Text2", "Text3", "Text4", "Text5", "Option1_0", "Option1_1"}) {
      duringFetch.emplace_back(name, Child<QWidget>(name).isEnabled());
    }
    // The user presses both web-page buttons while the page downloads.
    QMetaObject::invokeMethod(&Command(6), &QPushButton::click, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&Command(7), &QPushButton::click, Qt::QueuedConnection);
  };

  Command(1).click();

  using P = std::pair<std::string, bool>;
  EXPECT_THAT(duringFetch,
              ElementsAre(P{"Command1", false}, P{"Command2", false}, P{"Command3", false},
                          P{"Command4", false}, P{"Command5", false}, P{"Command6", true},
                          P{"Command7", true}, P{"ListView1", true}, P{"Text1", true},
                          P{"Text2", true}, P{"Text3", true}, P{"Text4", true}, P{"Text5", true},
                          P{"Option1_0", true}, P{"Option1_1", true}));
  EXPECT_THAT(browser.urls, ElementsAre(kLatestVersionPage, kOperationReportPage));
  for (int number = 1; number <= 5; ++number) EXPECT_TRUE(Command(number).isEnabled()) << number;
  EXPECT_EQ(StatePanel(), ToQString(kReadyText));
}

TEST_F(WindowTest, FetchShowsTheRankingByCountDescendingWhateverTheUserSortedBy) {
  ClickHeader(0);  // the user sorts by name first
  Command(1).click();

  EXPECT_THAT(downloader.addresses,
              ElementsAre("http://127.0.0.1:9/cgi-bin/zumie/zumie200512.html"));
  EXPECT_THAT(ShownRows(), ElementsAreArray(kRanking200512));
  EXPECT_EQ(CountPanel(), ToQString(CountPanelText(8)));
  EXPECT_EQ(form->SortOrder(), 1);
  EXPECT_EQ(List().header()->sortIndicatorSection(), 1);
  EXPECT_EQ(List().header()->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_TRUE(List().isEnabled());
}

TEST_F(WindowTest, FirstCommentOptionCountsOnlyTheFirstCommentOfEachList) {
  Child<QRadioButton>("Option1_1").click();
  Command(1).click();
  EXPECT_THAT(ShownRows(), ElementsAre(RankingRow{U"たろう", U"  2", U"2005/12"},
                                       RankingRow{U"ＡＢＣ", U"  1", U"2005/12"},
                                       RankingRow{U"ゆき①", U"  1", U"2005/12"}));
}

TEST_F(WindowTest, HeaderClicksFlipTheDirectionAndCountsSortByNumber) {
  const struct {
    const char32_t* name;
    int count;
    const char32_t* month;
  } records[] = {{U"b", 999, U"2005/10"},
                 {U"a", 1500, U"2005/12"},
                 {U"c", 1000, U"2005/11"},
                 {U"d", 5, U"2005/09"}};
  for (const auto& record : records) Record(table, record.name, record.count, record.month);
  // As a fetch sets it before its scan.
  form->SetSortOrder(1);
  form->SetSortKey(1);
  form->SetSorted(true);
  RefreshRankingList(table, *form);
  EXPECT_THAT(ShownColumn(1), ElementsAre(U"1500", U"1000", U"999", U"  5"));

  const struct {
    int section;
    Qt::SortOrder order;
    std::vector<Text> names;
  } clicks[] = {
      {0, Qt::AscendingOrder, {U"a", U"b", U"c", U"d"}},   // names
      {1, Qt::DescendingOrder, {U"a", U"c", U"b", U"d"}},  // counts 1500 1000 999 5
      {1, Qt::AscendingOrder, {U"d", U"b", U"c", U"a"}},
      {2, Qt::DescendingOrder, {U"a", U"c", U"b", U"d"}},  // months
      {0, Qt::AscendingOrder, {U"a", U"b", U"c", U"d"}},
  };
  for (const auto& click : clicks) {
    ClickHeader(click.section);
    EXPECT_THAT(ShownColumn(0), ElementsAreArray(click.names)) << "section " << click.section;
    EXPECT_EQ(List().header()->sortIndicatorSection(), click.section);
    EXPECT_EQ(List().header()->sortIndicatorOrder(), click.order);
  }
}

TEST_F(WindowTest, DoubleClickCopiesTheRowWithItsCountPadding) {
  Record(table, U"xyz", 1, U"2005/11");
  Record(table, U"abc", 5, U"2005/12");
  RefreshRankingList(table, *form);
  QTreeWidgetItem* abc = List().findItems(QStringLiteral("abc"), Qt::MatchExactly).value(0);
  ASSERT_NE(abc, nullptr);

  // A double-click as the mouse sends it: a click, then the double-click.
  const QPoint onAbc = List().visualItemRect(abc).center();
  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, onAbc);
  QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, onAbc);

  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc   5 2005/12"));
}

TEST_F(WindowTest, DoubleClickOnTheEmptyListLeavesTheClipboardEmpty) {
  QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));

  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, QPoint(20, 20));

  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
  EXPECT_TRUE(form->isVisible());
}

TEST_F(WindowTest, ClearEmptiesListAndTableButKeepsTheCountPanel) {
  Command(1).click();
  ASSERT_EQ(CountPanel(), ToQString(CountPanelText(8)));

  Command(2).click();

  EXPECT_EQ(List().topLevelItemCount(), 0);
  EXPECT_EQ(table.EntryCount(), 0);
  EXPECT_EQ(CountPanel(), ToQString(CountPanelText(8)));
  EXPECT_EQ(StatePanel(), ToQString(kReadyText));

  // The next fetch counts from zero.
  Command(1).click();
  EXPECT_THAT(ShownRows(), ElementsAreArray(kRanking200512));
}

TEST_F(WindowTest, WrongMonthTextShowsTheFormatMessageAndFetchesNothing) {
  MessageBoxCloser closer;
  Child<QLineEdit>("Text2").setText(QStringLiteral("2005/1"));

  Command(1).click();

  ASSERT_EQ(closer.seen.size(), 1u);
  EXPECT_EQ(closer.seen[0].text,
            QStringLiteral("YYYY/MMの書式で入力してください\n例)2005年1月の場合⇒2005/01"));
  EXPECT_EQ(closer.seen[0].title, QStringLiteral("書式が間違っています"));
  EXPECT_EQ(closer.seen[0].icon, QMessageBox::Critical);
  EXPECT_EQ(closer.seen[0].buttons, 1);
  EXPECT_TRUE(downloader.addresses.empty());
  EXPECT_TRUE(Command(1).isEnabled());
  EXPECT_EQ(StatePanel(), ToQString(kReadyText));
}

TEST_F(WindowTest, ServerNotFoundPageShowsTheWarningUnderTheApplicationTitle) {
  MessageBoxCloser closer;
  downloader.page = ReadBytes(std::filesystem::path(ZUMIE_TEST_DATA_DIR) / "server_not_found.html");

  Command(1).click();

  ASSERT_EQ(closer.seen.size(), 1u);
  EXPECT_TRUE(closer.seen[0].text.startsWith(QStringLiteral("サーバーが見つからないか")))
      << closer.seen[0].text.toStdString();
  EXPECT_FALSE(closer.seen[0].text.contains(QLatin1Char('\r')));
  EXPECT_EQ(closer.seen[0].title, QStringLiteral("zumieCOMMENT"));
  EXPECT_EQ(closer.seen[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(CountPanel(), ToQString(CountPanelText(0)));
  EXPECT_TRUE(Command(1).isEnabled());
}

TEST_F(WindowTest, Command4WithAReadOnlyProgramFolderSavesInTheDocumentsFolder) {
  if (!testing::MakeUnwritable(programFolder.Path())) {
    GTEST_SKIP() << testing::kCannotMakeUnwritable;
  }
  Record(table, U"abc", 5, U"2005/12");
  RefreshRankingList(table, *form);
  MessageBoxCloser closer;

  Command(4).click();

  ASSERT_EQ(closer.seen.size(), 1u);
  const std::filesystem::path csv = Documents() / "setting.csv";
  EXPECT_EQ(closer.seen[0].text, QStringLiteral("プログラムのフォルダには書き込めないため、\n") +
                                     QString::fromStdString(csv.string()) +
                                     QStringLiteral("に保存しました。"));
  EXPECT_EQ(ReadBytes(csv), EncodeForSystem(U"abc,5,2005/12\r\n"));
  EXPECT_TRUE(std::filesystem::is_empty(programFolder.Path()));
}

TEST_F(WindowTest, ClosingDuringAFetchUnwindsItAndLeavesNoTemporaryFile) {
  downloader.during = [&] {
    // The user closes the window while the page downloads; the close is handled at the next
    // round of pending events, right after the download.
    QMetaObject::invokeMethod(form.get(), &QWidget::close, Qt::QueuedConnection);
  };

  Command(1).click();

  ASSERT_EQ(downloader.addresses.size(), 1u);
  EXPECT_TRUE(form->Closing());
  EXPECT_FALSE(form->isVisible());
  // Nothing after the download ran: no state text of its outcome, no scan, no rebuild.
  EXPECT_EQ(StatePanel(), ToQString(kFetchingText));
  EXPECT_EQ(table.EntryCount(), 0);
  EXPECT_EQ(List().topLevelItemCount(), 0);
  EXPECT_FALSE(Command(1).isEnabled());

  // A closed window starts no action.
  downloader.during = nullptr;
  Command(2).setEnabled(true);
  table.RecordComment(U"x", 0, U"2005/12");
  Command(2).click();
  EXPECT_EQ(table.EntryCount(), 1);
}

TEST_F(WindowTest, ClosingWhileAMessageIsOpenEndsTheActionWhenTheBoxCloses) {
  MessageBoxCloser closer;
  closer.onOpen = [&] { form->close(); };
  downloader.page = ReadBytes(std::filesystem::path(ZUMIE_TEST_DATA_DIR) / "server_not_found.html");

  Command(1).click();

  ASSERT_EQ(closer.seen.size(), 1u);
  EXPECT_TRUE(form->Closing());
  // The scan and the closing steps of the fetch did not run.
  EXPECT_EQ(StatePanel(), ToQString(kFetchFailedText));
  EXPECT_FALSE(Command(1).isEnabled());
}

// The real window on the real retrieval, against the loopback server.
class WindowEndToEndTest : public WindowTestBase<HttpDownloader> {
 protected:
  void SetUp() override {
    WindowTestBase::SetUp();
    Open(clock, QString::fromStdString(server.CgiAddress()));
  }

  loopback::LoopbackServer server;
  SteadyTickClock clock;
};

TEST_F(WindowEndToEndTest, ClickOnCommand1FetchesTheMonthIntoTheList) {
  QTest::mouseClick(&Command(1), Qt::LeftButton);

  EXPECT_EQ(server.RequestCount(loopback::LoopbackServer::PagePath("zumie200512.html")), 1);
  EXPECT_THAT(ShownRows(), ElementsAreArray(kRanking200512));
  EXPECT_EQ(CountPanel(), ToQString(CountPanelText(8)));
  EXPECT_EQ(StatePanel(), ToQString(kReadyText));
  EXPECT_TRUE(Command(1).isEnabled());
}

TEST_F(WindowEndToEndTest, MonthRangeAddsUpTheMonths) {
  QTest::mouseClick(&Command(5), Qt::LeftButton);

  EXPECT_EQ(Child<QLineEdit>("Text2").text(), QStringLiteral("2004/12"));
  EXPECT_THAT(ShownRows(), ElementsAreArray(kRanking200409To200412));
  EXPECT_EQ(CountPanel(), ToQString(CountPanelText(8)));
}

// An interrupt signal in the middle of a real download, sent by another thread as the shell or the
// session manager would. It stays caught for the rest of this process, which nothing else reads.
TEST(WindowInterruptTest, ASignalDuringADownloadClosesTheWindowAndChangesNothing) {
  loopback::LoopbackServer server;
  server.RespondTrickle(loopback::LoopbackServer::PagePath("zumie200512.html"), 4000);
  testing::ScopedTempDir temp;
  CommenterTable table;
  SteadyTickClock clock;
  CatchInterruptSignals();
  HttpDownloader downloader({}, [] { return CaughtInterruptSignal() != 0; });
  FetchServices retrieval{downloader};
  ReplacingFileOpener files;
  Form1 form(table, WindowServices{clock, retrieval, files, temp.Path(), {}},
             QString::fromStdString(server.CgiAddress()));
  CloseOnInterruptSignal(form);
  form.show();
  std::thread signaller([&] {
    while (server.RequestCount(loopback::LoopbackServer::PagePath("zumie200512.html")) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(getpid(), SIGTERM);
  });

  form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  signaller.join();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!form.Closing() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  EXPECT_TRUE(form.Closing());
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(server.RequestCount(loopback::LoopbackServer::PagePath("zumie200512.html")), 1);
  EXPECT_EQ(table.EntryCount(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

// Whether the process runs the program, as /proc shows it.
bool RunsProgram(pid_t pid, const std::filesystem::path& program) {
  std::error_code error;
  return std::filesystem::equivalent(
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error), program,
      error);
}

// Whether the process has a handler of its own for the signal, as /proc shows it.
bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    }
  }
  return false;
}

// The program itself, offscreen: SIGTERM and SIGINT close its window, and it ends as after a click
// on the close button, with status 0, not killed by the signal.
TEST(WindowInterruptTest, TheProgramEndsNormallyOnSigtermAndSigint) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      execl(ZUMIE_WINDOW_PROGRAM, ZUMIE_WINDOW_PROGRAM, static_cast<char*>(nullptr));
      _exit(121);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Until the exec, the child is a copy of this process, whose handler has already caught one.
    while (!(RunsProgram(pid, ZUMIE_WINDOW_PROGRAM) && CatchesSignal(pid, signal)) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, signal);
    const std::optional<int> status = testing::WaitForChild(pid, deadline);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }
}

}  // namespace
}  // namespace zumie

#include "form1_test.moc"
