/*
 * Drives a live Form1 through its child widgets and checks what it shows, copies, saves and opens.
 * A template fixture holds the table, the downloader, temporary folders and the window; one
 * fixture built on it scripts the download, the other fetches from a loopback server. Menus,
 * dialogs and message boxes run their own event loops inside the action that opens them, so tests
 * arm a timer, a queued call or the downloader's `during` hook first, trigger the action, and
 * check once it returns. The remaining tests build their own window to interrupt live downloads,
 * or start the program as a child process and signal it.
 */
#include "app/window/form1.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QWindow>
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
#include <string_view>
#include <thread>
#include <vector>

#include "app/form/controls.h"
#include "app/form/web_addresses.h"
#include "app/window/interrupt_watch.h"
#include "app/window/wrapping_button.h"
#include "common/path_text.h"
#include "common/state_texts.h"
#include "common/tick_clock.h"
#include "export/output_file.h"
#include "loopback/loopback_server.h"
#include "platform/interrupt_signals.h"
#include "platform/steady_tick_clock.h"
#include "platform/system_charset.h"
#include "retrieval/http_downloader.h"
#include "tests/support/child_process.h"
#include "tests/support/control_places.h"
#include "tests/support/file_rights.h"
#include "tests/support/files.h"
#include "tests/support/sample_rankings.h"
#include "tests/support/scripted_downloader.h"
#include "tests/support/tally_slots.h"
#include "view/ranking_list.h"

// Failed checks show Qt's texts and rectangles as such, not as raw bytes.
static void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }
// Lives in the global namespace because QRect does: GoogleTest finds PrintTo by argument-dependent
// lookup, which would not look inside zumie. A rectangle at 10,20 that is 300 wide and 40 high
// prints as "10,20 300x40".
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
// Rounds the position and the size separately, so the right edge may differ by a pixel from the
// rounded sum. With left 7 and width 7 twips both become 0 pixels, while 14 twips together would
// round to 1.
QRect PxRect(const TwipsPlace& place) {
  return QRect(Px(place.left), Px(place.top), Px(place.width), Px(place.height));
}

// Takes the place of the browser: records every web address the window asks the desktop to open.
class UrlRecorder : public QObject {
  Q_OBJECT

 public slots:
  // Must stay a slot taking a QUrl: QDesktopServices calls it by the name given to setUrlHandler,
  // so the compiler does not notice a rename.
  void open(const QUrl& url) { urls.push_back(url.toString().toStdString()); }

 public:
  // In the order they were opened, which the checks with ElementsAre depend on.
  std::vector<std::string> urls;
};

// Holds copies of what a box showed, since tests read them after the box has closed.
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
  // Polls, because a box opens deep inside the action under test and its exec() does not return
  // until it is closed. The timer fires in the box's own event loop, so the blocked action can go
  // on without help from the test body.
  MessageBoxCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // This list also holds the form itself and hidden widgets, hence the cast and the visibility
      // check.
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible()) continue;
        // Noted before `onOpen` and the click, as either may close the box.
        seen.push_back({box->text(), box->windowTitle(), box->icon(),
                        static_cast<int>(box->buttons().size())});
        if (onOpen) onOpen();
        // Relies on the box having a standard OK button, as QMessageBox::button gives null for one
        // that is absent.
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

// The downloader is a type parameter so that each fixture has the concrete class as its member and
// can reach that class's own settings, such as `during`, `page` and `cause` of the scripted one.
template <typename Downloader>
class WindowTestBase : public ::testing::Test {
 protected:
  // Both the URL handler and the clipboard are shared by the whole process, so each test sets the
  // one and clears the other before its window exists. The handler catches http addresses alone;
  // other schemes would still go to the desktop.
  void SetUp() override {
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    QGuiApplication::clipboard()->clear();
  }
  // Runs while the fixture's members still exist, so the handler is withdrawn before the recorder
  // it points to is destroyed.
  void TearDown() override {
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    // A test's read-only mount over the program's folder goes before the folder.
    testing::Unmount(programFolder.Path());
  }

  // Kept apart from SetUp because the clock and the address belong to the derived fixtures, which
  // call this after the base's SetUp. The window is shown at once, since visibility, clicks and
  // header grabs are tested on it.
  void Open(TickClock& clock, const QString& cgiAddress) {
    form = std::make_unique<Form1>(table, FrontEndServices{clock, downloader, files},
                                   Folders{programFolder.Path(), Documents()}, cgiAddress);
    form->show();
  }
  // Gives the path alone; nothing here creates the folder.
  std::filesystem::path Documents() const { return home.Path() / "Documents"; }

  // Finds a descendant by object name and type, at any depth. A wrong name and a wrong type both
  // give null, which becomes an exception, so the test fails with the control's name instead of
  // crashing on a null reference.
  template <typename T>
  T& Child(const char* name) {
    T* widget = form->findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *widget;
  }
  // Numbers start at 1, as in the object names, while the arrays of captions in the tests start at
  // 0.
  QPushButton& Command(int number) {
    return Child<QPushButton>(("Command" + std::to_string(number)).c_str());
  }
  QTreeView& List() { return Child<QTreeView>("ListView1"); }
  QString StatePanel() { return Child<QLabel>("StatePanel").text(); }
  QString CountPanel() { return Child<QLabel>("CountPanel").text(); }

  // The rows in the order the list shows them.
  std::vector<RankingRow> ShownRows() {
    // Reads the display texts through the model, so the result has the order and the formatting
    // that the view is given, independent of scrolling.
    std::vector<RankingRow> rows;
    const QAbstractItemModel& model = *List().model();
    for (int i = 0; i < model.rowCount(); ++i) {
      RankingRow row;
      for (int column = 0; column < 3; ++column) {
        row[static_cast<std::size_t>(column)] =
            model.index(i, column).data().toString().toStdU32String();
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Column 0 is the name, 1 the count and 2 the date. Other values would index past the row.
  std::vector<Text> ShownColumn(int column) {
    std::vector<Text> texts;
    for (const RankingRow& row : ShownRows()) texts.push_back(row[column]);
    return texts;
  }

  // Whether the arrow drawn in a header section points down, as its pixels show: a triangle
  // pointing down has its ink above its middle. Told against the same section drawn with the arrow
  // turned, so that the label, the same in both, drops out.
  bool ArrowPointsDown(int section) {
    // Reads the current order first, so the section must already be the one that carries the
    // arrow; otherwise the first picture has no arrow to compare.
    QHeaderView* header = List().header();
    const QRect place(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                      header->height());
    const Qt::SortOrder order = header->sortIndicatorOrder();
    const QImage drawn = header->grab(place).toImage();
    // Turning the arrow changes the header's real state, so it is put back right after the second
    // picture; checks of sortIndicatorOrder that follow still see the original.
    header->setSortIndicator(
        section, order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    const QImage turned = header->grab(place).toImage();
    header->setSortIndicator(section, order);
    double drawnRows = 0, turnedRows = 0;
    int drawnInk = 0, turnedInk = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        const int here = qGray(drawn.pixel(x, y)), there = qGray(turned.pixel(x, y));
        // A pixel darker in the first picture is ink of the drawn arrow alone, and one darker in
        // the second is ink of the turned arrow alone. Pixels equal in both, such as the label and
        // the part where the arrows overlap, count for neither.
        if (here < there) {
          drawnRows += y;
          ++drawnInk;
        } else if (there < here) {
          turnedRows += y;
          ++turnedInk;
        }
      }
    }
    EXPECT_GT(drawnInk, 0) << "no arrow drawn in section " << section;
    EXPECT_GT(turnedInk, 0) << "no arrow drawn in section " << section;
    // Compares the mean row of each arrow's own ink, with y growing downwards. An arrow with rows
    // 5, 3 and 1 pixels wide against its turned form 1, 3 and 5 keeps 4 pixels in row 0 against 4
    // in row 2, and 0 < 2 means down. The ink checks come first so that a missing arrow gives
    // false instead of a division by zero.
    return drawnInk > 0 && turnedInk > 0 && drawnRows / drawnInk < turnedRows / turnedInk;
  }

  // Clicks the middle of the section, away from the edges where a header can take a press as the
  // start of a resize. The event goes to the viewport, which is the widget that receives the mouse
  // in Qt's scroll areas.
  void ClickHeader(int section) {
    QHeaderView* header = List().header();
    const QPoint middle(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
  }

  // Members are destroyed in reverse order, so `form`, declared last, goes before the table, the
  // downloader, the files and the folders it was built with. Keep it last when adding members.
  testing::ScopedTempDir programFolder;
  testing::ScopedTempDir home;
  CommenterTable table;
  Downloader downloader;
  ReplacingFileOpener files;
  UrlRecorder browser;
  std::unique_ptr<Form1> form;
};

// The window with a download that costs no time and a clock that moves only when waited on.
class WindowTest : public WindowTestBase<testing::ScriptedDownloader> {
 protected:
  void SetUp() override {
    WindowTestBase::SetUp();
    // The address is also the base of the page addresses: the tip checked in
    // AFailedMonthShowsItsCauseInTheStatePanelsTip has zumie200512.html in the place of zumie.cgi.
    Open(clock, QStringLiteral("http://127.0.0.1:9/cgi-bin/zumie/zumie.cgi"));
  }

  InstantTickClock clock;
};

// ZUMIE_VERSION is a string literal macro, joined to its neighbours at compile time, so the build
// must define it with its quotes.
TEST_F(WindowTest, TheTitleNamesTheApplicationAndTheBuildsVersion) {
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("zumieコメントランキング(" ZUMIE_VERSION ")"));
}

TEST_F(WindowTest, StartsWithItsCaptionTextsAndPanels) {
  EXPECT_EQ(StatePanel(), ToQString(kReadyText));
  EXPECT_EQ(CountPanel(), ToQString(CountPanelText(0)));
  EXPECT_EQ(Child<QLineEdit>("Text1").text(),
            QStringLiteral("http://127.0.0.1:9/cgi-bin/zumie/zumie.cgi"));
  // Other tests fetch with these starting values without typing anything. Text2 gives the page of
  // 200512 for Command1; Text3 to Text5 give the year 2004 and the months 09 to 12 that Command5
  // adds up. Changing a default therefore changes the rankings those tests expect.
  EXPECT_EQ(Child<QLineEdit>("Text2").text(), QStringLiteral("2005/12"));
  EXPECT_EQ(Child<QLineEdit>("Text3").text(), QStringLiteral("2004"));
  EXPECT_EQ(Child<QLineEdit>("Text4").text(), QStringLiteral("09"));
  EXPECT_EQ(Child<QLineEdit>("Text5").text(), QStringLiteral("12"));
  EXPECT_TRUE(Child<QRadioButton>("Option1_0").isChecked());
  EXPECT_FALSE(Child<QRadioButton>("Option1_1").isChecked());
  EXPECT_EQ(List().model()->rowCount(), 0);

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
  const QAbstractItemModel& model = *List().model();
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("名前"));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("回数"));
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("日付"));
}

TEST_F(WindowTest, IsFixedSizeWithoutMaximiseButton) {
  EXPECT_EQ(form->size(), QSize(Px(kFormWidth), Px(kFormHeight)));
  // Equal minimum and maximum sizes are what keep the user from resizing the window; the missing
  // maximise button alone would not.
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
  // Catches a control that was added to the form without a place in the list, which the loop above
  // could not notice. The search takes direct children, so widgets inside the status bar or the
  // list are not counted.
  EXPECT_EQ(controls.size(), static_cast<qsizetype>(places.size()) + 1);  // and Line1
  for (const QWidget* control : controls) {
    EXPECT_TRUE(form->rect().contains(control->geometry()))
        << control->objectName().toStdString() << " leaves the window";
  }
  const QWidget& bar = Child<QWidget>(kStatusBarName);
  // A widget's geometry is relative to its parent, so the two panels are held against the bar's
  // own rect and not against the form's.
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
  // Takes each pair once, with j above i, so the widget at i is the lower one of the two.
  for (qsizetype i = 0; i < controls.size(); ++i) {
    for (qsizetype j = i + 1; j < controls.size(); ++j) {
      // Later children stand on top of earlier ones.
      const QWidget* below = controls[i];
      const QWidget* above = controls[j];
      // Rectangles that merely touch share no pixel and give an empty intersection, so neighbours
      // standing edge to edge pass. For the others the number at the end of the names is compared:
      // "Label3" from position 5 and "Text3" from position 4 both give "3".
      const QRect both = below->geometry() & above->geometry();
      if (both.isEmpty()) continue;
      // LabelN stands beside TextN.
      const bool labelUnderItsBox = qobject_cast<const QLabel*>(below) != nullptr &&
                                    qobject_cast<const QLineEdit*>(above) != nullptr &&
                                    below->objectName().mid(5) == above->objectName().mid(4);
      // At 15 twips to the pixel, 30 twips are the 2 pixels allowed here; a deeper overlap fails.
      const bool barOverTheListsBottom =
          below == &List() && above == &Child<QWidget>(kStatusBarName) && both.height() <= 2;
      EXPECT_TRUE(labelUnderItsBox || barOverTheListsBottom)
          << above->objectName().toStdString() << " covers " << below->objectName().toStdString();
    }
  }
}

TEST_F(WindowTest, TheColumnsFitTheListWithoutScrollingSideways) {
  // The header's length is the sum of its section widths, and the viewport's width is what remains
  // for them inside the list's frame.
  EXPECT_LE(List().header()->length(), List().viewport()->width());
}

TEST_F(WindowTest, EveryCaptionLabelAndHeaderFitsWhole) {
  // Checked first because all the widths below are measured in this font. If the system fell back
  // to another one, the later failures would say little about the layout.
  EXPECT_EQ(QFontInfo(form->font()).family(), QStringLiteral("Noto Sans CJK JP"));
  const QFontMetrics metrics = form->fontMetrics();

  // A label reaches as far as the text box beside it, which stands on top of it.
  for (const auto& [label, box] : {std::pair{"Label1", "Text1"},
                                   {"Label2", "Text2"},
                                   {"Label3", "Text3"},
                                   {"Label4", "Text4"},
                                   {"Label5", "Text5"}}) {
    const QLabel& widget = Child<QLabel>(label);
    // The part of the label that shows ends at its own width or at the left edge of the box on
    // top, whichever comes first. A label 80 wide at x 10 with its box at x 70 has 60 visible
    // pixels.
    const int visible = std::min(widget.width(), Child<QWidget>(box).x() - widget.x());
    // QRect::right() is the last pixel inside the rectangle, so one is added to get the width
    // counted from the start of the text.
    EXPECT_LE(metrics.tightBoundingRect(widget.text()).right() + 1, visible) << label;
    EXPECT_LE(metrics.height(), widget.height()) << label;
  }
  for (int number = 1; number <= 7; ++number) {
    // The cast to a reference throws if a button is not a WrappingButton, which fails the test
    // instead of measuring the wrong caption area.
    const auto& button = dynamic_cast<const WrappingButton&>(Command(number));
    const QRect area = button.CaptionArea();
    // Lays the caption out in the area with the button's own flags. The result may grow beyond the
    // area when the text does not fit, and that is what contains() detects.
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
  // The room the sort arrow takes beside a header's text, from the style's own measures. It is
  // asked of every section, since a click can move the arrow to any of them.
  const int indicator = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize) +
                        3 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
  for (int section = 0; section < 3; ++section) {
    const QString text = List().model()->headerData(section, Qt::Horizontal).toString();
    EXPECT_LE(header->fontMetrics().horizontalAdvance(text) + indicator,
              header->sectionSize(section))
        << section;
  }
  for (const char32_t* text :
       {kReadyText, kFetchingText, kFetchSucceededText, kFetchFailedText, kSavingText}) {
    EXPECT_LE(metrics.horizontalAdvance(ToQString(text)), Child<QLabel>("StatePanel").width())
        << ToUtf8(text);
  }
  // A count of five digits stands for a long list; the fetches in these tests reach 8 or 9.
  EXPECT_LE(metrics.horizontalAdvance(ToQString(CountPanelText(10000))),
            Child<QLabel>("CountPanel").width());
}

TEST_F(WindowTest, OnlyTheFiveWorkingButtonsAreDisabledDuringAFetch) {
  std::vector<std::pair<std::string, bool>> duringFetch;
  // Runs in the middle of the fetch, on the window's own thread, so the enabled states are read
  // while the action is under way.
  downloader.during = [&] {
    for (const char* name :
         {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Command7",
          "ListView1", "Text1", "Text2", "Text3", "Text4", "Text5", "Option1_0", "Option1_1"}) {
      duringFetch.emplace_back(name, Child<QWidget>(name).isEnabled());
    }
    // The user presses both web-page buttons while the page downloads.
    QMetaObject::invokeMethod(&Command(6), &QPushButton::click, Qt::QueuedConnection);
    // Queued, so that the clicks arrive through the event loop as a user's would and not as direct
    // calls from inside the downloader. Both addresses in `browser.urls` show that the clicks were
    // delivered and accepted.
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

TEST_F(WindowTest, AFetchShowsTheRankingWithTheCountsOnTheRightAndTheDescendingArrow) {
  Command(1).click();

  EXPECT_THAT(ShownRows(), ElementsAreArray(kRanking200512));
  EXPECT_EQ(CountPanel(), ToQString(CountPanelText(8)));
  // Tested through the model's alignment role, which the view follows when it draws the count
  // column.
  EXPECT_EQ(List().model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignRight | Qt::AlignVCenter);
  // The arrow points down for the descending order, as Windows draws it.
  EXPECT_TRUE(List().header()->isSortIndicatorShown());
  EXPECT_EQ(List().header()->sortIndicatorSection(), 1);
  EXPECT_EQ(List().header()->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_TRUE(ArrowPointsDown(1));
  EXPECT_TRUE(List().isEnabled());
}

TEST_F(WindowTest, HeaderClicksSortTheListAndMoveTheArrow) {
  // The counts tell numeric order from plain text order: descending by number gives 1500, 1000,
  // 999, whereas as text "999" would lead. The names are entered in neither expected order, so an
  // unsorted list cannot pass.
  Record(table, U"b", 999, U"2005/10");
  Record(table, U"a", 1500, U"2005/12");
  Record(table, U"c", 1000, U"2005/11");
  // The rows were put straight into the table without a fetch, so the list has to be rebuilt by
  // hand before it shows them.
  RefreshRankingList(table, form->Controller());

  // The clicks build on each other: a second click on the same column reverses it, and a click on
  // a new column starts descending again. The order of these entries is part of the test.
  const struct {
    int section;
    Qt::SortOrder order;
    std::vector<Text> names;
  } clicks[] = {
      {1, Qt::DescendingOrder, {U"a", U"c", U"b"}},
      {1, Qt::AscendingOrder, {U"b", U"c", U"a"}},
      {0, Qt::DescendingOrder, {U"c", U"b", U"a"}},
  };
  for (const auto& click : clicks) {
    ClickHeader(click.section);
    EXPECT_THAT(ShownColumn(0), ElementsAreArray(click.names)) << "section " << click.section;
    EXPECT_EQ(List().header()->sortIndicatorSection(), click.section);
    EXPECT_EQ(List().header()->sortIndicatorOrder(), click.order);
    EXPECT_EQ(ArrowPointsDown(click.section), click.order == Qt::DescendingOrder)
        << "section " << click.section;
  }
}

TEST_F(WindowTest, DoubleClickCopiesTheRowWithItsCountPadding) {
  Record(table, U"xyz", 1, U"2005/11");
  Record(table, U"abc", 5, U"2005/12");
  RefreshRankingList(table, form->Controller());
  // Looks the row up by name, so the test does not depend on the order in which the list shows the
  // two rows. The size check guards first() below.
  const QModelIndexList abc = List().model()->match(List().model()->index(0, 0), Qt::DisplayRole,
                                                    QStringLiteral("abc"), 1, Qt::MatchExactly);
  ASSERT_EQ(abc.size(), 1);

  // A double-click as the mouse sends it: a click, then the double-click.
  const QPoint onAbc = List().visualRect(abc.first()).center();
  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, onAbc);
  QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, onAbc);

  // The count keeps its leading spaces, so three spaces stand between "abc" and "5".
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc   5 2005/12"));
}

// A right-click on the list opens its menu; "HTMLとしてコピー" puts the fragment on the clipboard
// as HTML, with the aligned table beside it as text.
TEST_F(WindowTest, TheListsRightClickMenuCopiesTheRankingAsHtmlWithItsText) {
  Record(table, U"たろう", 3, U"2005/12");
  // A name that is itself markup shows whether the HTML escapes it: the cell must hold &lt;b&gt;
  // as text, or the name would turn bold wherever it is pasted.
  Record(table, U"<b>ﾐｹ</b>", 1, U"2005/12");
  RefreshRankingList(table, form->Controller());
  QStringList captions;
  // Armed before the right-click, because sendEvent below does not return while the menu is open;
  // the timer fires inside the menu's loop. The first Key_Down selects the first entry and Return
  // triggers it.
  QTimer::singleShot(0, [&] {
    QWidget* menu = QApplication::activePopupWidget();
    if (menu == nullptr) return;
    for (const QAction* action : menu->actions()) captions << action->text();
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });

  // The right-click as Qt hands it to the list: its context menu event, which the mouse's right
  // button makes on the platform's side.
  const QPoint at(20, 10);
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, List().viewport()->mapToGlobal(at));
  QApplication::sendEvent(List().viewport(), &click);

  EXPECT_EQ(
      captions,
      (QStringList{QStringLiteral("HTMLとしてコピー"), QStringLiteral("Markdownとしてコピー"),
                   QStringLiteral("グラフを画像で保存…"), QStringLiteral("別名ファイルを開く"),
                   QStringLiteral("別名の候補を表示"), QStringLiteral("コメント一覧を表示")}));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->html().contains(QStringLiteral(">&lt;b&gt;ﾐｹ&lt;/b&gt;</td>")))
      << data->html().toStdString();
  EXPECT_TRUE(data->text().startsWith(QStringLiteral("順位"))) << data->text().toStdString();
}

TEST_F(WindowTest, AChartNameTypedWithoutExtensionIsSavedAsPng) {
  Record(table, U"たろう", 3, U"2005/12");
  RefreshRankingList(table, form->Controller());
  const struct {
    // `typed` goes into the dialog, and both `saved` and `twin` must then exist. "chart" gains
    // .png, "other.png" keeps its name, and the second picture has @2x before the extension.
    const char* typed;
    const char* saved;
    const char* twin;
  } cases[] = {
      {"chart", "chart.png", "chart@2x.png"},
      {"other.png", "other.png", "other@2x.png"},
  };
  for (const auto& c : cases) {
    // The save dialog, once open: the name typed into its file name box, then Return.
    QTimer dialogTyper;
    // Repeats until the dialog is up, as it opens some time after the menu entry is picked. A tick
    // that finds no dialog or no name box leaves the work to the next one.
    QObject::connect(&dialogTyper, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      // This is the object name of the edit field in Qt's own file dialog. A native dialog has no
      // such child, so the test needs the Qt one.
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (name == nullptr) return;
      name->setText(QString::fromStdString(Utf8Path(home.Path() / c.typed)));
      QTest::keyClick(name, Qt::Key_Return);
    });
    dialogTyper.start(5);
    QTimer::singleShot(0, [] {
      QWidget* menu = QApplication::activePopupWidget();
      if (menu == nullptr) return;
      // Three steps down reach the third entry, the one that saves the chart as a picture.
      for (int down = 0; down < 3; ++down) QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at(20, 10);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, List().viewport()->mapToGlobal(at));
    QApplication::sendEvent(List().viewport(), &click);

    EXPECT_TRUE(std::filesystem::is_regular_file(home.Path() / c.saved)) << c.typed;
    EXPECT_TRUE(std::filesystem::is_regular_file(home.Path() / c.twin)) << c.typed;
    // When an extension was added, the bare name must not be left behind as a file as well.
    if (std::string_view(c.typed) != c.saved) {
      EXPECT_FALSE(std::filesystem::exists(home.Path() / c.typed)) << c.typed;
    }
  }
}

TEST_F(WindowTest, DoubleClickOnTheEmptyListLeavesTheClipboardEmpty) {
  // Put there so that a cleared clipboard can be told from one the double-click did not touch.
  QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));

  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, QPoint(20, 20));

  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
  EXPECT_TRUE(form->isVisible());
}

// A click that the window system queued while the page was counted and the list rebuilt (nothing
// ran the events then) reaches Command2 while it is still greyed, and is dropped.
TEST_F(WindowTest, AClickQueuedOnAGreyedButtonDuringAFetchIsDropped) {
  Record(table, U"abc", 5, U"2005/12");
  QPushButton& clear = Command(2);
  const QPoint middle = clear.rect().center();
  const QMetaObject::Connection rebuilt =
      QObject::connect(List().model(), &QAbstractItemModel::modelAboutToBeReset, [&] {
        // Queues the click only when the rebuild happens with the button greyed, which is the
        // state under test. With the button enabled the click would rightly clear the list.
        if (clear.isEnabled()) return;
        // A click needs both the press and the release. The events are made with new because
        // postEvent takes ownership of them and deletes them after delivery.
        QCoreApplication::postEvent(
            &clear, new QMouseEvent(QEvent::MouseButtonPress, middle, clear.mapToGlobal(middle),
                                    Qt::LeftButton, Qt::LeftButton, {}));
        QCoreApplication::postEvent(
            &clear, new QMouseEvent(QEvent::MouseButtonRelease, middle, clear.mapToGlobal(middle),
                                    Qt::LeftButton, Qt::NoButton, {}));
      });

  Command(1).click();
  QObject::disconnect(rebuilt);
  // Delivers whatever is still queued, so a click that came through late would show in the counts
  // below.
  QCoreApplication::processEvents();

  // The fetched month has 8 names and "abc" makes 9. Had the queued click reached Command2, the
  // table would have been emptied.
  EXPECT_EQ(table.EntryCount(), 9);
  EXPECT_EQ(List().model()->rowCount(), 9);
}

// Picks an item of the right-click menu that the list opens, with the keyboard as a user may.
void PickListMenuItem(QTreeView& list, int downs, QStringList& captions) {
  // `downs` counts from 1: 4 is the entry that opens the alias file, 5 the suggestions and 6 the
  // comment list. The menu's captions are appended to `captions`, so a caller that reuses the list
  // and wants one menu's worth clears it first.
  QTimer picker;
  QObject::connect(&picker, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || !menu->isVisible()) return;
    // Stopped before the keys are sent: the chosen entry may open a message box with its own event
    // loop, in which this timer would otherwise go on ticking.
    picker.stop();
    for (const QAction* action : menu->actions()) captions.push_back(action->text());
    for (int i = 0; i < downs; ++i) QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  picker.start(5);
  // Emits the signal directly, with the point that decides which row counts as being under the
  // mouse. The call relies on the menu being over when it returns, since the timer and its lambda
  // are local.
  emit list.customContextMenuRequested(QPoint(10, 10));
}

// xdg-open on PATH, a stand-in that notes the file it is given and exits with `status`.
class FakeXdgOpen {
 public:
  // The script finds its own folder from $0 and appends its first argument as a line to "opened"
  // there. With status 3 its last line reads "exit 3".
  explicit FakeXdgOpen(int status) : path_(qgetenv("PATH")) {
    testing::WriteBytes(folder_.Path() / "xdg-open",
                        "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened\"\nexit " +
                            std::to_string(status) + "\n");
    std::filesystem::permissions(folder_.Path() / "xdg-open", std::filesystem::perms::owner_all);
    // The folder goes in front of the old PATH, so this script is found before an installed
    // xdg-open, while sh and dirname are still found further along.
    qputenv("PATH", QByteArray::fromStdString(folder_.Path().string()) + ":" + path_);
  }
  // Puts PATH back before the members are destroyed, so PATH does not keep pointing at a deleted
  // folder. Copying is ruled out because each copy would restore PATH again.
  ~FakeXdgOpen() { qputenv("PATH", path_); }
  FakeXdgOpen(const FakeXdgOpen&) = delete;
  FakeXdgOpen& operator=(const FakeXdgOpen&) = delete;

  // An empty string means the script was not run; otherwise there is one line for each run.
  std::string Opened() const {
    const std::filesystem::path opened = folder_.Path() / "opened";
    return std::filesystem::exists(opened) ? testing::ReadBytes(opened) : std::string();
  }

 private:
  testing::ScopedTempDir folder_;
  QByteArray path_;
};

TEST_F(WindowTest, TheListsMenuOpensTheAliasFileBesideSettingCsvAndShowsTheSuggestions) {
  QStringList captions;
  const std::filesystem::path file = programFolder.Path() / "aliases.txt";
  {
    // The braces end this opener before the next one starts, so each has its own record and PATH
    // returns to its old value in between.
    const FakeXdgOpen opener(0);
    PickListMenuItem(List(), 4, captions);
    // The line break comes from the script's echo. One line also proves that the file was opened a
    // single time.
    EXPECT_EQ(opener.Opened(), file.string() + "\n");
  }

  EXPECT_EQ(
      captions,
      QStringList({QStringLiteral("HTMLとしてコピー"), QStringLiteral("Markdownとしてコピー"),
                   QStringLiteral("グラフを画像で保存…"), QStringLiteral("別名ファイルを開く"),
                   QStringLiteral("別名の候補を表示"), QStringLiteral("コメント一覧を表示")}));
  // The test does not write this file, so it was made by the menu action.
  EXPECT_TRUE(std::filesystem::exists(file));

  // xdg-open finds no program for it (status 3): the box names the file.
  {
    const FakeXdgOpen opener(3);
    MessageBoxCloser closer;
    PickListMenuItem(List(), 4, captions);
    ASSERT_EQ(closer.seen.size(), 1u);
    EXPECT_TRUE(closer.seen[0].text.contains(QString::fromStdString(file.string())))
        << closer.seen[0].text.toStdString();
  }

  // An empty list has no names to suggest.
  MessageBoxCloser closer;
  captions.clear();
  PickListMenuItem(List(), 5, captions);
  ASSERT_EQ(closer.seen.size(), 1u);
  EXPECT_EQ(closer.seen[0].text,
            QStringLiteral("同じ人らしい別の書き方の名前は見つかりませんでした。"));
}

// The menu's comment list goes by the row under the mouse: none on an empty list; this window has
// no month store, which the box says once a row is pointed.
TEST_F(WindowTest, TheCommentListOfTheListsMenuGoesByTheRowUnderTheMouse) {
  QStringList captions;
  {
    MessageBoxCloser closer;
    PickListMenuItem(List(), 6, captions);
    ASSERT_EQ(closer.seen.size(), 1u);
    EXPECT_EQ(closer.seen[0].text,
              QStringLiteral("コメント一覧を表示する行の上で右クリックしてください。"));
  }
  Record(table, U"abc", 5, U"2005/12");
  RefreshRankingList(table, form->Controller());
  // Without a row under the point, the second pick would give the same message as the empty list
  // and test nothing new.
  ASSERT_GT(List().model()->rowCount(), 0);
  MessageBoxCloser closer;
  PickListMenuItem(List(), 6, captions);
  ASSERT_EQ(closer.seen.size(), 1u);
  EXPECT_EQ(closer.seen[0].text,
            QStringLiteral("コメントの保存先がないため、コメント一覧を表示できません。"));
}

TEST_F(WindowTest, AFailedMonthShowsItsCauseInTheStatePanelsTip) {
  downloader.cause = "HTTP 404";
  Command(1).click();
  EXPECT_EQ(StatePanel(), ToQString(kFetchFailedText));
  // Two lines: the cause as the downloader gave it, then the address of the page that failed.
  EXPECT_EQ(Child<QLabel>("StatePanel").toolTip(),
            QStringLiteral("HTTP 404\nhttp://127.0.0.1:9/cgi-bin/zumie/zumie200512.html"));
}

TEST_F(WindowTest, AMessageShowsItsLinesTitleAndIconWithOneButton) {
  MessageBoxCloser closer;
  // A month of one digit breaks the YYYY/MM form, so the action ends in the message before it can
  // fetch.
  Child<QLineEdit>("Text2").setText(QStringLiteral("2005/1"));

  Command(1).click();

  ASSERT_EQ(closer.seen.size(), 1u);
  EXPECT_EQ(closer.seen[0].text,
            QStringLiteral("YYYY/MMの書式で入力してください\n例)2005年1月の場合⇒2005/01"));
  EXPECT_EQ(closer.seen[0].title, QStringLiteral("書式が間違っています"));
  EXPECT_EQ(closer.seen[0].icon, QMessageBox::Critical);
  EXPECT_EQ(closer.seen[0].buttons, 1);
}

TEST_F(WindowTest, ClosingDuringAFetchHidesTheWindowAndUnwindsTheFetch) {
  downloader.during = [&] {
    // Queued, so the close arrives when the window next runs its events. Calling close() directly
    // here would not show that the window handles events during a download.
    QMetaObject::invokeMethod(form.get(), &QWidget::close, Qt::QueuedConnection);
  };

  Command(1).click();

  EXPECT_TRUE(form->Controller().Closing());
  EXPECT_FALSE(form->isVisible());
  // The page belongs to an action that was cut short, so none of its names may reach the list.
  EXPECT_EQ(List().model()->rowCount(), 0);
}

TEST_F(WindowTest, ClosingWhileAMessageIsOpenEndsTheActionWhenTheBoxCloses) {
  MessageBoxCloser closer;
  // Closes the form underneath the open box; the closer then clicks OK, and the action resumes in
  // a window that is already closing.
  closer.onOpen = [&] { form->close(); };
  downloader.page = ReadBytes(std::filesystem::path(ZUMIE_TEST_DATA_DIR) / "server_not_found.html");

  Command(1).click();

  ASSERT_EQ(closer.seen.size(), 1u);
  EXPECT_TRUE(form->Controller().Closing());
  // An action that runs to its end enables the buttons again. Still greyed here means it stopped
  // once it saw that the window was closing.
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

  // Exactly one request: a repeated fetch would give the same list and show up here alone.
  EXPECT_EQ(server.RequestCount(loopback::LoopbackServer::PagePath("zumie200512.html")), 1);
  EXPECT_THAT(ShownRows(), ElementsAreArray(kRanking200512));
  EXPECT_EQ(CountPanel(), ToQString(CountPanelText(8)));
  EXPECT_EQ(StatePanel(), ToQString(kReadyText));
  EXPECT_TRUE(Command(1).isEnabled());
}

TEST_F(WindowEndToEndTest, MonthRangeAddsUpTheMonths) {
  QTest::mouseClick(&Command(5), Qt::LeftButton);

  // Each month in turn is put into Text2, so after the range it holds the last one.
  EXPECT_EQ(Child<QLineEdit>("Text2").text(), QStringLiteral("2004/12"));
  EXPECT_THAT(ShownRows(), ElementsAreArray(kRanking200409To200412));
  EXPECT_EQ(CountPanel(), ToQString(CountPanelText(8)));
}

// A server that takes connections and never answers: a socket on 127.0.0.1 that listens and never
// accepts, for the object's lifetime.
class SilentServer {
 public:
  // The port is left at 0, so the system picks a free one and getsockname reads it back. The ||
  // chain keeps the order bind, listen, getsockname and stops at the first failure. Since the
  // socket listens, the system completes a client's connection by itself, and the client then
  // waits for an answer that does not come.
  SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(socket_, 8) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("no silent server");
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(socket_); }
  // A copy would close the same descriptor a second time.
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  std::string CgiAddress() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/cgi-bin/zumie/zumie.cgi";
  }

 private:
  int socket_;
  int port_ = 0;
};

// The window's download, as main makes it, against a server that never answers: the window keeps
// running its events, and a click on its close button ends the download and the action at once.
TEST(WindowLiveDownloadTest, TheWindowClosesWithinASecondOfItsCloseButtonWhileTheServerIsSilent) {
  SilentServer server;
  testing::ScopedTempDir temp;
  CommenterTable table;
  SteadyTickClock clock;
  // The downloader needs its stop check before the form exists, and the form needs the downloader.
  // The check therefore captures this pointer by reference, and finds null until it is set below.
  Form1* window = nullptr;
  // A download that nothing stops ends at the total time-out: a few seconds here, not minutes.
  DownloadLimits limits;
  limits.totalTimeout = std::chrono::seconds(5);
  // The check also runs the window's waiting events, which is how a click on the close button gets
  // through while the download blocks the main thread.
  HttpDownloader downloader(limits, [&window] {
    return window != nullptr && window->Controller().PumpAndCheckClosing();
  });
  ReplacingFileOpener files;
  Form1 form(table, FrontEndServices{clock, downloader, files}, Folders{temp.Path()},
             QString::fromStdString(server.CgiAddress()));
  window = &form;
  form.show();
  // A click on the close button half a second into the download, which the window system queues
  // for the window whatever the window is doing.
  std::chrono::steady_clock::time_point closed;
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    closed = std::chrono::steady_clock::now();
    // Widgets belong to the main thread, so the close is queued to run there, with `form` as the
    // context object that decides the thread.
    QMetaObject::invokeMethod(
        &form, [&form] { form.windowHandle()->close(); }, Qt::QueuedConnection);
  });

  // Does not return until the download has ended, so the next line marks that moment.
  form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  const auto ended = std::chrono::steady_clock::now();
  // Joined before `closed` is read: the join makes the other thread's write visible here and rules
  // out a race.
  user.join();

  ASSERT_TRUE(form.Controller().Closing()) << "the download ended before the close";
  // The close comes about 0.5 s into the download and the time-out at 5 s. A window that ignored
  // the click would be about 4.5 s late, well beyond the limit of 1 s.
  EXPECT_LT(ended - closed, std::chrono::seconds(1))
      << std::chrono::duration_cast<std::chrono::milliseconds>(ended - closed).count() << " ms";
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(table.EntryCount(), 0);
}

// An interrupt signal in the middle of a real download, sent by another thread as the shell or the
// session manager would. It stays caught for the rest of this process, which nothing else reads.
TEST(WindowInterruptTest, ASignalDuringADownloadClosesTheWindowAndChangesNothing) {
  loopback::LoopbackServer server;
  server.RespondTrickle(loopback::LoopbackServer::PagePath("zumie200512.html"), 4000);
  testing::ScopedTempDir temp;
  CommenterTable table;
  SteadyTickClock clock;
  // Has to come before the signalling thread starts, since an uncaught SIGTERM would end the whole
  // test process.
  CatchInterruptSignals();
  HttpDownloader downloader({}, [] { return CaughtInterruptSignal() != 0; });
  ReplacingFileOpener files;
  Form1 form(table, FrontEndServices{clock, downloader, files}, Folders{temp.Path()},
             QString::fromStdString(server.CgiAddress()));
  CloseOnInterruptSignal(form);
  form.show();
  std::thread signaller([&] {
    // Waits until the server has seen the request and then a little longer, so the signal falls
    // after the download has begun and not before it.
    while (server.RequestCount(loopback::LoopbackServer::PagePath("zumie200512.html")) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(getpid(), SIGTERM);
  });

  form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  signaller.join();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // The download may return before the window has been told to close, so events are run until that
  // happens, for 2 s at most.
  while (!form.Controller().Closing() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  EXPECT_TRUE(form.Controller().Closing());
  EXPECT_FALSE(form.isVisible());
  // A second request would mean the stopped download had been tried again.
  EXPECT_EQ(server.RequestCount(loopback::LoopbackServer::PagePath("zumie200512.html")), 1);
  EXPECT_EQ(table.EntryCount(), 0);
}

// Whether the process runs the program, as /proc shows it.
bool RunsProgram(pid_t pid, const std::filesystem::path& program) {
  // With an error code nothing is thrown when the /proc entry is gone or cannot be read; the
  // result is then false and the caller asks again. `equivalent` compares the files themselves, so
  // a link or another spelling of the path also matches.
  std::error_code error;
  return std::filesystem::equivalent(
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error), program,
      error);
}

// Whether the process has a handler of its own for the signal, as /proc shows it.
bool CatchesSignal(pid_t pid, int signal) {
  // SigCgt is a mask in hexadecimal in which signal n has bit n - 1. SIGTERM is 15, so a mask of
  // 4002 shifted right by 14 leaves 1, and for SIGINT, 2, a shift by 1 also leaves an odd number.
  // The line's tab after the colon is skipped by stoull. Without a readable file the result is
  // false.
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
      // Reached only if the exec fails. _exit leaves without running the test process's own
      // cleanup in the child, and the odd status fails the check for 0.
      _exit(121);
    }
    // One limit of 10 s for both the start and the end of the program, so a slow start leaves less
    // time for the end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Until the exec, the child is a copy of this process, whose handler has already caught one.
    while (!(RunsProgram(pid, ZUMIE_WINDOW_PROGRAM) && CatchesSignal(pid, signal)) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, signal);
    const std::optional<int> status = testing::WaitForChild(pid, deadline);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    // The exit status has a meaning only after a normal exit, so this is asserted before it is
    // read. A program killed by the signal fails here with the signal's number.
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }
}

}  // namespace
}  // namespace zumie

#include "form1_test.moc"
