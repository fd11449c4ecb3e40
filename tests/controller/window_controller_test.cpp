#include "app/controller/window_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "aliases/alias_file_example.h"
#include "app/form/web_addresses.h"
#include "common/charset.h"
#include "common/path_text.h"
#include "common/state_texts.h"
#include "common/tick_clock.h"
#include "export/output_file.h"
#include "platform/system_charset.h"
#include "report/append_text.h"
#include "store/month_store.h"
#include "tally/scan_page.h"
#include "tests/support/fake_view.h"
#include "tests/support/files.h"
#include "tests/support/sample_rankings.h"
#include "tests/support/scripted_downloader.h"
#include "tests/support/tally_slots.h"
#include "view/ranking_list.h"

namespace zumie {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::kRanking200409To200412;
using testing::kRanking200512;
using testing::Record;

// The window's behaviour through a fake skin, with a scripted download and real files.
class WindowControllerTest : public ::testing::Test {
 protected:
  WindowControllerTest() { view.Attach(controller); }

  Text Box(TextBox box) const { return view.textBoxes[static_cast<std::size_t>(box)]; }
  std::vector<Text> ShownNames() const {
    std::vector<Text> names;
    for (const RankingRow& row : view.ShownRows()) names.push_back(row[0]);
    return names;
  }
  // Each month page asked for is the sample diary's.
  void ServeTheSampleMonths() {
    downloader.during = [&] {
      downloader.page = testing::SampleBytes(
          "zumie" + downloader.addresses.back().substr(downloader.addresses.back().size() - 11));
    };
  }
  // The sort settings as a fetch leaves them.
  void SortByCountDescending() {
    controller.SetSortOrder(1);
    controller.SetSortKey(1);
    controller.SetSorted(true);
  }
  // Four rows with counts that order differently as numbers and as texts, sorted as after a fetch.
  void ShowFourRows() {
    Record(table, U"b", 999, U"2005/10");
    Record(table, U"a", 1500, U"2005/12");
    Record(table, U"c", 1000, U"2005/11");
    Record(table, U"d", 5, U"2005/09");
    SortByCountDescending();
    RefreshRankingList(table, controller);
  }

  testing::ScopedTempDir programFolder;
  CommenterTable table;
  InstantTickClock clock;
  testing::ScriptedDownloader downloader;
  ReplacingFileOpener files;
  testing::FakeView view;
  WindowController controller{view, table, FrontEndServices{clock, downloader, files},
                              Folders{programFolder.Path()}};
};

TEST_F(WindowControllerTest, StartingResetsTheTable) {
  Record(table, U"たろう", 1, U"2005/12");
  testing::FakeView other;
  WindowController second(other, table, FrontEndServices{clock, downloader, files}, Folders{});
  EXPECT_EQ(table.EntryCount(), 0);
}

TEST_F(WindowControllerTest, Command1ShowsTheMonthByCountDescendingWhateverTheUserSortedBy) {
  controller.ClickHeader(0);

  view.Click(kGetCommentsButton);

  EXPECT_THAT(downloader.addresses,
              ElementsAre("http://127.0.0.1:9/cgi-bin/zumie/zumie200512.html"));
  EXPECT_THAT(view.ShownRows(), ElementsAreArray(kRanking200512));
  EXPECT_EQ(view.countPanel, CountPanelText(8));
  EXPECT_EQ(view.arrowColumn, 1);
  EXPECT_TRUE(view.arrowDescending);
  EXPECT_EQ(view.statePanel, kReadyText);
  EXPECT_TRUE(view.buttonsEnabled);
  EXPECT_TRUE(view.listInput);
}

TEST_F(WindowControllerTest, ARebuildShowsTheListOnceAndNotRowByRow) {
  for (int i = 0; i < 600; ++i) Record(table, U"name" + DecimalText(i), 1 + i % 7, U"2005/12");
  SortByCountDescending();
  view.rowShows = 0;

  RefreshRankingList(table, controller);

  EXPECT_EQ(view.rowShows, 1);
  EXPECT_EQ(view.shownCount, 600);
  EXPECT_EQ(view.ShownRows().front()[1], U"  7");
}

TEST_F(WindowControllerTest, Command5AddsUpTheMonthsOfTheRange) {
  ServeTheSampleMonths();

  view.Click(kGetMonthRangeButton);

  EXPECT_THAT(downloader.addresses,
              ElementsAre("http://127.0.0.1:9/cgi-bin/zumie/zumie200409.html",
                          "http://127.0.0.1:9/cgi-bin/zumie/zumie200410.html",
                          "http://127.0.0.1:9/cgi-bin/zumie/zumie200411.html",
                          "http://127.0.0.1:9/cgi-bin/zumie/zumie200412.html"));
  EXPECT_EQ(Box(TextBox::Text2), U"2004/12");
  EXPECT_THAT(view.ShownRows(), ElementsAreArray(kRanking200409To200412));
}

TEST_F(WindowControllerTest, Command2EmptiesTheListAndTheTableButKeepsTheCountPanel) {
  view.Click(kGetCommentsButton);
  view.Click(kClearButton);
  EXPECT_EQ(view.shownCount, 0);
  EXPECT_EQ(controller.RowCount(), 0);
  EXPECT_EQ(table.EntryCount(), 0);
  EXPECT_EQ(view.countPanel, CountPanelText(8));
}

TEST_F(WindowControllerTest, Command3CopiesAndCommand4WritesTheRankingAsCsv) {
  Record(table, U"abc", 5, U"2005/12");
  Record(table, U"xyz", 1, U"2005/11");
  RefreshRankingList(table, controller);

  view.Click(kCopyButton);
  EXPECT_EQ(view.clipboard, U"abc,5,2005/12\r\nxyz,1,2005/11\r\n");

  view.Click(kCsvButton);
  EXPECT_EQ(testing::ReadBytes(programFolder.Path() / "setting.csv"),
            EncodeForSystem(U"abc,5,2005/12\r\nxyz,1,2005/11\r\n"));
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text,
            U"同じディレクトリ内にsetting.csvというファイル名で保存しました。");
  EXPECT_EQ(view.messages[0].title, U"zumieCOMMENT");
}

TEST_F(WindowControllerTest, TheWebButtonsOpenTheirPagesEvenWhileAFetchRuns) {
  downloader.during = [&] {
    view.QueueClick(kLatestVersionButton);
    view.QueueClick(kOperationReportButton);
  };
  view.Click(kGetCommentsButton);
  EXPECT_THAT(view.pages, ElementsAre(kLatestVersionPage, kOperationReportPage));
}

// Input that reaches a greyed button is dropped, also when it came while nothing ran the events
// (the page's count and the list's rebuild): the events run once more before the buttons come back.
TEST_F(WindowControllerTest, ClicksOnTheGreyedButtonsDuringAFetchAreDroppedNotRunLater) {
  Record(table, U"abc", 5, U"2005/12");
  view.onListInput = [&](bool enabled) {
    if (enabled) return;
    EXPECT_FALSE(view.buttonsEnabled);
    view.QueueClick(kClearButton);
    view.QueueClick(kCsvButton);
  };

  view.Click(kGetCommentsButton);
  // Back in the toolkit's loop.
  view.onListInput = nullptr;
  view.ProcessPendingEvents();

  EXPECT_EQ(view.shownCount, 9);
  EXPECT_EQ(table.EntryCount(), 9);
  EXPECT_FALSE(std::filesystem::exists(programFolder.Path() / "setting.csv"));
  EXPECT_THAT(view.messages, IsEmpty());
  EXPECT_TRUE(view.buttonsEnabled);
}

TEST_F(WindowControllerTest, AWrongMonthTextShowsTheFormatMessageAndFetchesNothing) {
  view.textBoxes[static_cast<std::size_t>(TextBox::Text2)] = U"2005/1";
  view.Click(kGetCommentsButton);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text,
            U"YYYY/MMの書式で入力してください\r\n例)2005年1月の場合⇒2005/01");
  EXPECT_EQ(view.messages[0].title, U"書式が間違っています");
  EXPECT_EQ(view.messages[0].icon, MessageIcon::Critical);
  EXPECT_THAT(downloader.addresses, IsEmpty());
  EXPECT_TRUE(view.buttonsEnabled);
}

TEST_F(WindowControllerTest, AFailedMonthNamesItsCauseAndAddressInTheTipWithoutThePassword) {
  view.textBoxes[static_cast<std::size_t>(TextBox::Text1)] =
      U"http://bob:s3cr3t@127.0.0.1:9/cgi-bin/zumie/zumie.cgi";
  downloader.cause = "HTTP 404";

  view.Click(kGetCommentsButton);

  EXPECT_EQ(view.statePanel, kFetchFailedText);
  EXPECT_EQ(view.stateTip, U"HTTP 404\nhttp://bob:***@127.0.0.1:9/cgi-bin/zumie/zumie200512.html");

  downloader.cause.clear();
  view.Click(kGetCommentsButton);
  EXPECT_EQ(view.statePanel, kReadyText);
  EXPECT_EQ(view.stateTip, U"");
}

// The window with a month store: a month the server says is unchanged is counted from it, with
// the window's own states; a stored copy that cannot be used is told in the tip.
TEST_F(WindowControllerTest, AMonthUnchangedOnTheServerIsCountedFromTheStore) {
  testing::ScopedTempDir storeFolder;
  MonthStore store(storeFolder.Path(), files);
  testing::FakeView storeView;
  CommenterTable storeTable;
  WindowController withStore(storeView, storeTable,
                             FrontEndServices{clock, downloader, files, &store}, Folders{});
  storeView.Attach(withStore);
  downloader.validators = {"\"v1\"", ""};
  storeView.Click(kGetCommentsButton);
  const std::vector<RankingRow> fetched = storeView.ShownRows();
  ASSERT_FALSE(fetched.empty());

  storeView.Click(kClearButton);
  storeView.Click(kGetCommentsButton);
  EXPECT_EQ(downloader.unchangedAnswers, 1);
  EXPECT_EQ(storeView.ShownRows(), fetched);
  EXPECT_EQ(storeView.statePanel, kReadyText);
  EXPECT_EQ(storeView.stateTip, U"");

  const std::filesystem::path file = store.MonthPath(
      ToUtf8(storeView.textBoxes[static_cast<std::size_t>(TextBox::Text1)]), U"2005/12");
  std::string bytes = testing::ReadBytes(file);
  bytes.resize(bytes.size() / 2);
  testing::WriteBytes(file, bytes);
  storeView.Click(kClearButton);
  storeView.Click(kGetCommentsButton);
  EXPECT_EQ(downloader.unchangedAnswers, 1);
  EXPECT_EQ(storeView.ShownRows(), fetched);
  EXPECT_NE(storeView.stateTip.find(U"is not used"), Text::npos) << ToUtf8(storeView.stateTip);
}

TEST_F(WindowControllerTest, EveryFailedMonthOfARangeNamesItsCauseInTheTip) {
  downloader.cause = "HTTP 503";
  view.Click(kGetMonthRangeButton);
  EXPECT_EQ(downloader.addresses.size(), 4u);
  EXPECT_EQ(view.stateTip,
            U"HTTP 503\nhttp://127.0.0.1:9/cgi-bin/zumie/zumie200409.html\n"
            U"HTTP 503\nhttp://127.0.0.1:9/cgi-bin/zumie/zumie200410.html\n"
            U"HTTP 503\nhttp://127.0.0.1:9/cgi-bin/zumie/zumie200411.html\n"
            U"HTTP 503\nhttp://127.0.0.1:9/cgi-bin/zumie/zumie200412.html");
}

// A month of a range that fails is told when the range ends, though later months came, and the
// report's title leaves it out.
TEST_F(WindowControllerTest, AFailedMonthOfARangeIsToldAtItsEndAndLeftOutOfTheTitle) {
  ServeTheSampleMonths();
  const auto serve = downloader.during;
  downloader.during = [&] {
    serve();
    downloader.cause = downloader.addresses.back().ends_with("200409.html") ? "HTTP 503" : "";
  };

  view.Click(kGetMonthRangeButton);

  EXPECT_EQ(downloader.addresses.size(), 4u);
  EXPECT_EQ(view.statePanel, kFetchFailedText);
  EXPECT_EQ(view.stateTip, U"HTTP 503\nhttp://127.0.0.1:9/cgi-bin/zumie/zumie200409.html");
  controller.ChooseListMenu(ListMenuItem::CopyMarkdown);
  ASSERT_TRUE(view.clipboard.has_value());
  EXPECT_TRUE(view.clipboard->starts_with(U"**2004/10〜2004/12 コメントランキング**"))
      << ToUtf8(*view.clipboard);
}

// A month whose fetch ends by a failure on the way, not by a failed download, shows no box: the
// tip says why, and where it was asked.
TEST_F(WindowControllerTest, AFetchEndedByAFailureNamesItsCauseAndAddressInTheTip) {
  downloader.during = [] { throw std::runtime_error("not enough memory for the page"); };

  view.Click(kGetCommentsButton);

  EXPECT_EQ(view.stateTip,
            U"not enough memory for the page\nhttp://127.0.0.1:9/cgi-bin/zumie/zumie200512.html");
  EXPECT_THAT(view.messages, IsEmpty());
  EXPECT_TRUE(view.buttonsEnabled);
}

// Between two months of a range the buttons are back for 100 ms before the next month is asked
// for; Pause(100) ends at the first tick past 100 ms.
TEST_F(WindowControllerTest, ARangeWaitsAHundredMillisecondsBetweenTwoMonths) {
  std::vector<std::uint32_t> buttonsBack, asked;
  view.onWorkingButtons = [&](bool enabled) {
    if (enabled) buttonsBack.push_back(clock.Ticks());
  };
  downloader.during = [&] { asked.push_back(clock.Ticks()); };

  view.Click(kGetMonthRangeButton);

  ASSERT_EQ(asked.size(), 4u);
  ASSERT_EQ(buttonsBack.size(), 4u);
  for (std::size_t month = 1; month < asked.size(); ++month) {
    EXPECT_EQ(asked[month] - buttonsBack[month - 1], 101u) << "before month " << month + 1;
  }
}

TEST_F(WindowControllerTest, AFailureOfAnActionIsShownInABoxUnderTheApplicationTitle) {
  Record(table, U"abc", 5, U"2005/12");
  RefreshRankingList(table, controller);
  view.selected = 0;
  view.clipboardFailure = "the clipboard is held by another program";

  controller.DoubleClickList();

  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, U"the clipboard is held by another program");
  EXPECT_EQ(view.messages[0].icon, MessageIcon::Critical);
  EXPECT_EQ(view.messages[0].title, U"zumieCOMMENT");
}

TEST_F(WindowControllerTest, HeaderClicksFlipTheDirectionAndCountsSortByNumber) {
  ShowFourRows();
  EXPECT_THAT(ShownNames(), ElementsAre(U"a", U"c", U"b", U"d"));

  const struct {
    int column;
    bool descending;
    std::vector<Text> names;
  } clicks[] = {
      {0, false, {U"a", U"b", U"c", U"d"}},  // names
      {1, true, {U"a", U"c", U"b", U"d"}},   // counts 1500 1000 999 5
      {1, false, {U"d", U"b", U"c", U"a"}}, {2, true, {U"a", U"c", U"b", U"d"}},  // months
      {0, false, {U"a", U"b", U"c", U"d"}},
  };
  for (const auto& click : clicks) {
    controller.ClickHeader(click.column);
    EXPECT_THAT(ShownNames(), ElementsAreArray(click.names)) << "column " << click.column;
    EXPECT_EQ(view.arrowColumn, click.column);
    EXPECT_EQ(view.arrowDescending, click.descending);
    EXPECT_EQ(controller.SortOrder(), click.descending ? 1 : 0);
  }
}

TEST_F(WindowControllerTest, RowsOfEqualCountsKeepTheirOrderThroughASort) {
  Record(table, U"x", 2, U"2005/12");
  Record(table, U"b", 1, U"2005/12");
  Record(table, U"a", 1, U"2005/12");
  Record(table, U"c", 1, U"2005/12");
  SortByCountDescending();
  RefreshRankingList(table, controller);
  EXPECT_THAT(ShownNames(), ElementsAre(U"x", U"b", U"a", U"c"));
}

TEST_F(WindowControllerTest, DoubleClickCopiesTheSelectedRowAsShownOrEmptiesTheClipboard) {
  ShowFourRows();
  view.selected = 3;
  controller.DoubleClickList();
  EXPECT_EQ(view.clipboard, U"d   5 2005/09");

  view.selected.reset();
  controller.DoubleClickList();
  EXPECT_EQ(view.clipboard, std::nullopt);
}

TEST_F(WindowControllerTest, ClosingWhileIdleEndsTheWindowAtOnceAndStartsNothingMore) {
  controller.Close();
  EXPECT_EQ(view.ends, 1);
  EXPECT_TRUE(controller.Closing());

  view.Click(kGetCommentsButton);
  EXPECT_THAT(downloader.addresses, IsEmpty());
}

TEST_F(WindowControllerTest, ClosingDuringAFetchUnwindsItAndEndsTheWindowAfterIt) {
  downloader.during = [&] {
    view.QueueClose();
    // As the download's stop question does.
    EXPECT_TRUE(controller.PumpAndCheckClosing());
    EXPECT_EQ(view.ends, 0);
  };

  view.Click(kGetCommentsButton);

  EXPECT_EQ(view.ends, 1);
  // Nothing after the download ran: no outcome in the state panel, no scan, no rebuild.
  EXPECT_EQ(view.statePanel, kFetchingText);
  EXPECT_EQ(table.EntryCount(), 0);
  EXPECT_EQ(view.rowShows, 0);
  EXPECT_FALSE(view.buttonsEnabled);
}

TEST_F(WindowControllerTest, ClosingWhileABoxIsOpenEndsTheActionWhenTheBoxCloses) {
  downloader.page =
      testing::ReadBytes(std::filesystem::path(ZUMIE_TEST_DATA_DIR) / "server_not_found.html");
  view.onMessage = [&](const testing::ViewMessage&) { controller.Close(); };

  view.Click(kGetCommentsButton);

  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].title, U"zumieCOMMENT");
  EXPECT_EQ(view.ends, 1);
  EXPECT_EQ(view.statePanel, kFetchFailedText);
  EXPECT_FALSE(view.buttonsEnabled);
}

// A close while the suggestions' Yes/No box is open: the answer copies nothing, and the window
// ends once the box has closed.
TEST_F(WindowControllerTest, ClosingWhileAYesNoBoxIsOpenActsOnNoAnswer) {
  ServeTheSampleMonths();
  view.Click(kGetMonthRangeButton);
  view.answerYes = true;
  view.onMessage = [&](const testing::ViewMessage&) { controller.Close(); };

  controller.ChooseListMenu(ListMenuItem::ShowAliasSuggestions);

  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_FALSE(view.clipboard);
  EXPECT_EQ(view.ends, 1);
}

// aliases.txt beside setting.csv is read at each fetch: the list and both exports show its
// groups merged (the sample's ＡＢＣ and ABC of 2004/09 to 2004/12, and ﾐｹ shown as ミケ).
TEST_F(WindowControllerTest, EachFetchReadsTheAliasFileBesideSettingCsvForTheListAndExports) {
  ServeTheSampleMonths();
  testing::WriteBytes(programFolder.Path() / "aliases.txt", "ＡＢＣ = ABC\r\nミケ = ﾐｹ\r\n");

  view.Click(kGetMonthRangeButton);

  EXPECT_THAT(view.ShownRows(), ElementsAre(RankingRow{U"たろう", U"  6", U"2004/12"},
                                            RankingRow{U"ミケ", U"  5", U"2004/12"},
                                            RankingRow{U"こはる", U"  4", U"2004/12"},
                                            RankingRow{U"ＡＢＣ", U"  4", U"2004/12"},
                                            RankingRow{U"山田花子", U"  3", U"2004/11"},
                                            RankingRow{U"ポチ", U"  3", U"2004/12"},
                                            RankingRow{U"ゆき①", U"  3", U"2004/12"}));
  EXPECT_EQ(view.countPanel, CountPanelText(7));
  view.Click(kCopyButton);
  EXPECT_EQ(view.clipboard,
            U"たろう,6,2004/12\r\n山田花子,3,2004/11\r\nこはる,4,2004/12\r\n"
            U"ミケ,5,2004/12\r\nポチ,3,2004/12\r\nＡＢＣ,4,2004/12\r\n"
            U"ゆき①,3,2004/12\r\n");
  EXPECT_THAT(view.messages, IsEmpty());

  // Without the file, the next fetch counts every spelling as its own name again.
  std::filesystem::remove(programFolder.Path() / "aliases.txt");
  view.Click(kClearButton);
  view.Click(kGetMonthRangeButton);
  EXPECT_THAT(view.ShownRows(), ElementsAreArray(kRanking200409To200412));
}

// A name and its count, as one of the window's outputs shows them.
using NameAndCount = std::pair<Text, Text>;

// Every output of the window holds the list's rows: the CSV copy, the markdown and HTML copies and
// the chart, with the alias file's groups merged and without the file.
TEST_F(WindowControllerTest, TheCopiesTheExportAndTheChartHoldTheListsRows) {
  ServeTheSampleMonths();
  const auto cells = [](const Text& line, const Text& open, const Text& close) {
    std::vector<Text> found;
    for (std::size_t at = line.find(open); at != Text::npos; at = line.find(open, at)) {
      const std::size_t start = line.find(U'>', at) + 1;
      const std::size_t end = line.find(close, start);
      found.push_back(line.substr(start, end - start));
      at = end;
    }
    return found;
  };
  const auto lines = [](const Text& text) {
    std::vector<Text> all;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find(U'\n', from)) != Text::npos; from = end + 1) {
      all.push_back(text.substr(from, end - from));
    }
    return all;
  };
  const auto trimmed = [](Text text) {
    while (!text.empty() && text.front() == U' ') text.erase(0, 1);
    while (!text.empty() && (text.back() == U' ' || text.back() == U'\r')) text.pop_back();
    return text;
  };
  for (const bool withAliases : {true, false}) {
    SCOPED_TRACE(withAliases ? "with aliases.txt" : "without aliases.txt");
    const std::filesystem::path aliases = programFolder.Path() / "aliases.txt";
    if (withAliases) {
      testing::WriteBytes(aliases, "ＡＢＣ = ABC\r\nミケ = ﾐｹ\r\n");
    } else {
      std::filesystem::remove(aliases);
    }
    view.Click(kClearButton);
    view.Click(kGetMonthRangeButton);

    std::vector<NameAndCount> list;
    for (const RankingRow& row : view.ShownRows()) list.emplace_back(row[0], trimmed(row[1]));
    std::sort(list.begin(), list.end());
    ASSERT_EQ(list.size(), withAliases ? 7u : 8u);

    view.Click(kCopyButton);
    std::vector<NameAndCount> csv;
    for (const Text& line : lines(*view.clipboard)) {
      const std::size_t comma = line.find(U',');
      csv.emplace_back(line.substr(0, comma),
                       line.substr(comma + 1, line.find(U',', comma + 1) - comma - 1));
    }
    std::sort(csv.begin(), csv.end());
    EXPECT_EQ(csv, list);

    controller.ChooseListMenu(ListMenuItem::CopyMarkdown);
    std::vector<NameAndCount> markdown;
    const std::vector<Text> markdownLines = lines(*view.clipboard);
    for (const Text& line : markdownLines) {
      // The rows of the table, after its header and the line of its alignments.
      if (!line.starts_with(U"| ") || line.starts_with(U"| 順位") ||
          line.find(U"---") != Text::npos) {
        continue;
      }
      std::vector<Text> row;
      for (std::size_t from = 1, bar; (bar = line.find(U'|', from)) != Text::npos; from = bar + 1) {
        row.push_back(trimmed(line.substr(from, bar - from)));
      }
      markdown.emplace_back(row.at(1), row.at(2));
    }
    std::sort(markdown.begin(), markdown.end());
    EXPECT_EQ(markdown, list);

    controller.ChooseListMenu(ListMenuItem::CopyHtml);
    ASSERT_TRUE(view.clipboardHtml);
    std::vector<NameAndCount> html;
    for (const Text& line : lines(view.clipboardHtml->first)) {
      const std::vector<Text> row = cells(line, U"<td", U"</td>");
      if (row.size() >= 3) html.emplace_back(row[1], row[2]);
    }
    std::sort(html.begin(), html.end());
    EXPECT_EQ(html, list);

    view.chartFile = programFolder.Path() / "chart.png";
    controller.ChooseListMenu(ListMenuItem::SaveChartImage);
    ASSERT_TRUE(view.paintedChart);
    // After the title, each row's rank, name and count.
    std::vector<NameAndCount> chart;
    const std::vector<ChartText>& texts = view.paintedChart->texts;
    for (std::size_t i = 1; i + 2 < texts.size(); i += 3) {
      chart.emplace_back(texts[i + 1].text, texts[i + 2].text);
    }
    std::sort(chart.begin(), chart.end());
    EXPECT_EQ(chart, list);
  }
}

// A broken file is told once for a whole range, with its line; the range is counted without it.
TEST_F(WindowControllerTest, ABrokenAliasFileIsShownOnceAFetchAndNothingIsMerged) {
  ServeTheSampleMonths();
  testing::WriteBytes(programFolder.Path() / "aliases.txt", "ＡＢＣ = ABC\nABC = ＡＢＣ\n");

  view.Click(kGetMonthRangeButton);

  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text,
            U"別名ファイル aliases.txt を読めないため、別名をまとめずに数えます。\r\n"
            U"line 2: \"ABC\" is already in the group of line 1: ABC = ＡＢＣ");
  EXPECT_EQ(view.messages[0].icon, MessageIcon::Critical);
  EXPECT_THAT(view.ShownRows(), ElementsAreArray(kRanking200409To200412));
}

TEST_F(WindowControllerTest, TheListMenuOpensTheAliasFileMadeWithAnExampleWhenMissing) {
  const std::filesystem::path file = programFolder.Path() / "aliases.txt";

  controller.ChooseListMenu(ListMenuItem::OpenAliasFile);
  EXPECT_THAT(view.files, ElementsAre(file));
  EXPECT_EQ(testing::ReadBytes(file), AliasFileExample());

  testing::WriteBytes(file, "ken = KEN\n");
  controller.ChooseListMenu(ListMenuItem::OpenAliasFile);
  EXPECT_EQ(view.files.size(), 2u);
  EXPECT_EQ(testing::ReadBytes(file), "ken = KEN\n");
  EXPECT_THAT(view.messages, IsEmpty());

  // No program takes it: the box says so and where the file is.
  view.fileOpens = false;
  controller.ChooseListMenu(ListMenuItem::OpenAliasFile);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].icon, MessageIcon::Critical);
  EXPECT_EQ(
      view.messages[0].text,
      U"別名ファイルを開けませんでした。次のファイルをテキストエディターで開いてください。\r\n" +
          FromUtf8(Utf8Path(file)));
}

TEST_F(WindowControllerTest, TheListMenuShowsTheSuggestedGroupsAndCopiesThemWhenAsked) {
  ServeTheSampleMonths();
  view.Click(kGetMonthRangeButton);

  controller.ChooseListMenu(ListMenuItem::ShowAliasSuggestions);
  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_EQ(view.questions[0].title, U"別名の候補");
  EXPECT_NE(
      view.questions[0].text.find(U"\r\n\r\nＡＢＣ = ABC\r\n\r\nクリップボードにコピーしますか?"),
      Text::npos);
  EXPECT_FALSE(view.clipboard);

  view.answerYes = true;
  controller.ChooseListMenu(ListMenuItem::ShowAliasSuggestions);
  EXPECT_EQ(view.clipboard, U"ＡＢＣ = ABC\r\n");

  // A group the file has already is no candidate any more.
  testing::WriteBytes(programFolder.Path() / "aliases.txt", "ＡＢＣ = ABC\n");
  controller.ChooseListMenu(ListMenuItem::ShowAliasSuggestions);
  EXPECT_EQ(view.questions.size(), 2u);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, U"同じ人らしい別の書き方の名前は見つかりませんでした。");
}

// "コメント一覧を表示": the pointed row's comments, read from the month store, one line each.
TEST_F(WindowControllerTest, TheCommentListShowsThePointedPersonsCommentsFromTheStore) {
  testing::ScopedTempDir storeFolder;
  MonthStore store(storeFolder.Path(), files);
  testing::FakeView storeView;
  CommenterTable storeTable;
  WindowController withStore(storeView, storeTable,
                             FrontEndServices{clock, downloader, files, &store},
                             Folders{programFolder.Path()});
  storeView.Attach(withStore);
  storeView.Click(kGetCommentsButton);
  const std::vector<RankingRow> rows = storeView.ShownRows();
  ASSERT_FALSE(rows.empty());

  withStore.PointListRow(std::nullopt);
  withStore.ChooseListMenu(ListMenuItem::ShowComments);
  ASSERT_EQ(storeView.messages.size(), 1u);
  EXPECT_EQ(storeView.messages[0].text, U"コメント一覧を表示する行の上で右クリックしてください。");

  withStore.PointListRow(0);
  withStore.ChooseListMenu(ListMenuItem::ShowComments);
  ASSERT_EQ(storeView.messages.size(), 2u);
  const testing::ViewMessage& box = storeView.messages[1];
  EXPECT_EQ(box.title, U"コメント一覧 - " + rows[0][0]);
  // One line a comment counted, each of the month, ending in CR LF.
  const std::optional<long long> count = ReadWholeNumber(rows[0][1]);
  ASSERT_TRUE(count);
  EXPECT_EQ(std::count(box.text.begin(), box.text.end(), U'\n'), *count);
  for (std::size_t at = 0; at < box.text.size(); at = box.text.find(U'\n', at) + 1) {
    EXPECT_EQ(box.text.substr(at, 17), U"2005/12  2005/12/") << ToUtf8(box.text);
    EXPECT_NE(box.text.find(U"  " + rows[0][0] + U"\r\n", at), Text::npos);
  }

  // A window without a store has no comments to list.
  view.Click(kGetCommentsButton);
  controller.PointListRow(0);
  controller.ChooseListMenu(ListMenuItem::ShowComments);
  ASSERT_FALSE(view.messages.empty());
  EXPECT_EQ(view.messages.back().text,
            U"コメントの保存先がないため、コメント一覧を表示できません。");
}

// The list's right-click menu: the ranking of the months counted since the last clear.
TEST_F(WindowControllerTest, TheListMenuCopiesTheRankingAsHtmlWithItsTextAndAsMarkdown) {
  view.Click(kGetCommentsButton);

  controller.ChooseListMenu(ListMenuItem::CopyHtml);
  ASSERT_TRUE(view.clipboardHtml);
  EXPECT_THAT(ToUtf8(view.clipboardHtml->first),
              ::testing::HasSubstr(">2005/12 コメントランキング</p>"));
  EXPECT_THAT(ToUtf8(view.clipboardHtml->first), ::testing::StartsWith("<div style="));
  EXPECT_THAT(ToUtf8(view.clipboardHtml->second), ::testing::StartsWith("順位  名前"));
  for (const RankingRow& row : view.ShownRows()) {
    EXPECT_NE(view.clipboardHtml->first.find(row[0]), Text::npos) << ToUtf8(row[0]);
    EXPECT_NE(view.clipboardHtml->second.find(row[0]), Text::npos) << ToUtf8(row[0]);
  }

  controller.ChooseListMenu(ListMenuItem::CopyMarkdown);
  ASSERT_TRUE(view.clipboard);
  EXPECT_THAT(ToUtf8(*view.clipboard),
              ::testing::StartsWith("**2005/12 コメントランキング**\n\n| 順位 | 名前 | 回数 |"));
}

TEST_F(WindowControllerTest, TheMenusTitleNamesTheRangeAndTheKindAndAClearForgetsThem) {
  downloader.during = [&] {
    downloader.page = testing::SampleBytes(
        "zumie" + downloader.addresses.back().substr(downloader.addresses.back().size() - 11));
  };
  view.commentRanking = false;
  view.Click(kGetMonthRangeButton);
  controller.ChooseListMenu(ListMenuItem::CopyMarkdown);
  EXPECT_THAT(ToUtf8(*view.clipboard),
              ::testing::StartsWith("**2004/09〜2004/12 一番乗りランキング**"));

  // Text2 holds the range's last month, which Command1 then counts alone.
  view.Click(kClearButton);
  view.commentRanking = true;
  view.Click(kGetCommentsButton);
  controller.ChooseListMenu(ListMenuItem::CopyMarkdown);
  EXPECT_THAT(ToUtf8(*view.clipboard), ::testing::StartsWith("**2004/12 コメントランキング**"));
}

// The title names the mode the page was counted by, the one of the fetch's start.
TEST_F(WindowControllerTest, TheMenusTitleKeepsTheModeOfTheFetchsStart) {
  downloader.during = [&] { view.commentRanking = false; };
  view.Click(kGetCommentsButton);
  controller.ChooseListMenu(ListMenuItem::CopyMarkdown);
  EXPECT_THAT(ToUtf8(*view.clipboard), ::testing::StartsWith("**2005/12 コメントランキング**"));
}

TEST_F(WindowControllerTest, TheListMenuSaysThereIsNothingToSaveOrCopyBeforeARanking) {
  view.clipboard = U"the user's own";
  for (const ListMenuItem item :
       {ListMenuItem::CopyHtml, ListMenuItem::CopyMarkdown, ListMenuItem::SaveChartImage}) {
    view.messages.clear();
    controller.ChooseListMenu(item);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(ToUtf8(view.messages[0].text),
              "保存やコピーをするランキングがまだありません。先にコメントを取得してください。");
  }
  EXPECT_EQ(view.clipboard, U"the user's own");
  EXPECT_FALSE(view.clipboardHtml);
  EXPECT_EQ(view.suggestedChartFile, std::filesystem::path());
}

TEST_F(WindowControllerTest, TheChartsDialogStartsInTheDocumentsFolderElseTheHomeFolder) {
  const std::filesystem::path documents = programFolder.Path() / "Documents";
  const std::filesystem::path home = programFolder.Path() / "home";
  for (const bool documentsExist : {true, false}) {
    if (documentsExist) std::filesystem::create_directory(documents);
    testing::FakeView ownView;
    CommenterTable ownTable;
    WindowController own(ownView, ownTable, FrontEndServices{clock, downloader, files},
                         Folders{{}, documents, home});
    Record(ownTable, U"たろう", 1, U"2005/12");
    RefreshRankingList(ownTable, own);
    own.ChooseListMenu(ListMenuItem::SaveChartImage);
    EXPECT_EQ(ownView.suggestedChartFile, (documentsExist ? documents : home) / "ranking.png");
    std::filesystem::remove(documents);
  }
}

TEST_F(WindowControllerTest, SavingTheChartWritesItAtOneAndTwoTimesWhereTheDialogSays) {
  view.Click(kGetCommentsButton);
  const std::filesystem::path chosen = programFolder.Path() / "今月.png";
  view.chartFile = chosen;

  controller.ChooseListMenu(ListMenuItem::SaveChartImage);

  EXPECT_EQ(testing::ReadBytes(chosen), "png 1x 8 bars");
  EXPECT_EQ(testing::ReadBytes(programFolder.Path() / "今月@2x.png"), "png 2x 8 bars");
  EXPECT_THAT(view.messages, IsEmpty());

  // Cancelled: nothing is written. Unwritable: the box says why and no file is left.
  std::filesystem::remove(chosen);
  view.chartFile.reset();
  controller.ChooseListMenu(ListMenuItem::SaveChartImage);
  EXPECT_FALSE(std::filesystem::exists(chosen));
  const std::filesystem::path unwritable = programFolder.Path() / "missing" / "chart.png";
  view.chartFile = unwritable;
  controller.ChooseListMenu(ListMenuItem::SaveChartImage);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].icon, MessageIcon::Critical);
  EXPECT_EQ(view.messages[0].title, U"書き込みエラー");
  // In the window's words, naming the file the user chose, not the temporary beside it.
  const std::string text = ToUtf8(view.messages[0].text);
  EXPECT_THAT(text,
              ::testing::StartsWith("グラフの画像を保存できませんでした。\r\n" +
                                    Utf8Path(std::filesystem::absolute(unwritable)) + "\r\n"));
  EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr(".chart.png.")));
  EXPECT_FALSE(std::filesystem::exists(programFolder.Path() / "missing"));
}

// The saved chart draws the first 20 ranks, however many names are tied at the last of them.
TEST_F(WindowControllerTest, TheSavedChartDrawsTheFirstTwentyRanks) {
  Text page = JoinedText(U"<h2>2005/12/01</h2>", kListMarker);
  for (int i = 0; i < 25; ++i)
    AppendText(page, U"n", DecimalText(i), U" 2005/12/01 21:15<BR>やあ<LI>");
  downloader.page = EncodeText(page + U"</Font></ul>", Charset::EucJpMs);
  view.Click(kGetCommentsButton);
  ASSERT_EQ(view.ShownRows().size(), 25u);
  view.chartFile = programFolder.Path() / "chart.png";
  controller.ChooseListMenu(ListMenuItem::SaveChartImage);
  EXPECT_EQ(testing::ReadBytes(programFolder.Path() / "chart.png"), "png 1x 20 bars");
}

}  // namespace
}  // namespace zumie
