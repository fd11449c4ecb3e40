// Every fault of the server, the page and the files, run through the real actions with a fake
// window, a loopback server and real files. Each row states what the user sees at the end; every
// row also checks that none of the user's files is touched.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/actions/get_comments.h"
#include "common/charset.h"
#include "common/path_text.h"
#include "common/state_texts.h"
#include "common/text.h"
#include "export/output_file.h"
#include "export/ranking_export.h"
#include "platform/system_charset.h"
#include "tally/scan_page.h"
#include "tests/support/action_rig.h"
#include "tests/support/download_faults.h"
#include "tests/support/file_faults.h"
#include "tests/support/files.h"
#include "tests/support/retry_waits.h"
#include "tests/support/tally_slots.h"
#include "view/ranking_list.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;
using loopback::LoopbackServer;
using loopback::RefusingPort;
using testing::ActionRig;
using testing::DownloadFault;
using testing::Entries;
using testing::FailingMidwayOpener;
using testing::kFaultPage;
using testing::ReadBytes;
using testing::ScopedCurrentDirectory;
using testing::ScopedTempDir;
using testing::Tally;
using testing::UsedSlots;
using testing::WriteBytes;

// The month the fake window asks for, and the path of its page on the loopback server.
constexpr char32_t kMonth[] = U"2005/12";
const std::string kPagePath = LoopbackServer::PagePath(kFaultPage);

constexpr char kUsersTestHtm[] = "a test.htm of the user's own\r\n";
constexpr char kOldCsv[] = "old,9,2004/01\r\nolder,8,2004/01\r\n";

// One run of the program: the action rig under short download limits, a refused port, the user's
// current folder holding a test.htm, and the program's folder holding an old setting.csv. The
// ranking list is rebuilt for real.
struct Scene {
  explicit Scene(DownloadLimits limits) : rig(limits) {
    WriteBytes(workDir.Path() / "test.htm", kUsersTestHtm);
    WriteBytes(Csv(), kOldCsv);
  }
  ~Scene() {
    if (unwritable) testing::Unmount(Csv());
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  fs::path Csv() const { return programDir.Path() / "setting.csv"; }

  // Points Text1 at the diary CGI whose page for the month is pageAddress.
  void UsePageAddress(const std::string& pageAddress) {
    const std::string page = "200512.html";
    ASSERT_TRUE(pageAddress.ends_with(page)) << pageAddress;
    rig.window.textBoxes[TextBox::Text1] =
        FromUtf8(pageAddress.substr(0, pageAddress.size() - page.size()) + ".cgi");
  }

  void Serve(std::string bytes) { rig.server.RespondBody(kPagePath, std::move(bytes)); }

  ActionRig rig;
  RefusingPort refusing;
  ScopedTempDir workDir;
  ScopedCurrentDirectory inWorkDir{workDir.Path()};
  ScopedTempDir programDir;
  // The file of the user's that holds kOldCsv and must keep it.
  fs::path usersCsv = Csv();
  ReplacingFileOpener replacing;
  std::unique_ptr<FileOpener> failing;
  FileOpener* opener = &replacing;
  bool unwritable = false;
};

// How a row ends for the user.
enum class Ending {
  // No file arrived: the action asked again up to its bound, or stopped at a final answer, and
  // counted nothing.
  FetchFailed,
  // The page was fetched and counted.
  Counted,
  // The page was counted; the export to setting.csv failed, wrote setting.bak and said so.
  ExportFellBack,
};

struct Row {
  const char* name;
  // Sets the fault up.
  std::function<void(Scene&)> arrange;
  Ending ending;
  // The ranking afterwards, in slot order.
  Tally tally;
  // Requests that one fetch makes for the page; 0 when the server is never reached.
  int requestsPerFetch = 1;
  // How many fetches the action makes: one, or as many as the restart bound allows.
  int fetches = 1;
  // Pieces of the cause the action gives when no page came.
  const char* cause = "";
  const char* causeAdded = "";
  FailureCause code = FailureCause::None;
  // The time the action waits between its fetches, on the instant clock.
  std::uint32_t waitedMs = 0;
  // A piece of the address that the cause must not show.
  const char* secret = nullptr;
  // The downloader's limits: short ones, so that the stalled and trickling bodies end in seconds.
  DownloadLimits limits = testing::ShortDownloadLimits();
  // Why the row is not tried on this platform, where it is not.
  std::optional<std::string> whyNotTried = std::nullopt;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// One diary entry of the month as the CGI writes it, with comments by these commenters in order.
Text Entry(int day, const std::vector<Text>& commenters) {
  const Text date = Text(kMonth) + U"/" + ZeroPadded(day, 2);
  Text entry = U"<h2>" + date + U"</h2>\r\n<p>今日の日記です。</p>\r\n";
  if (commenters.empty()) return entry;
  entry += Text(kListMarker);
  for (std::size_t i = 0; i < commenters.size(); ++i) {
    if (i > 0) entry += kCommentMarker;
    entry += commenters[i] + U" " + date + U" 21:15<BR>コメント①です\r\n";
  }
  return entry + U"</Font></ul>\r\n";
}

std::string Euc(const Text& text) { return EncodeText(text, Charset::EucJpMs); }

// A small month page: たろう once, ﾊﾅｺ twice.
std::string SmallPage() {
  return Euc(U"<html><body>\r\n" + Entry(1, {U"たろう", U"ﾊﾅｺ"}) + Entry(2, {U"ﾊﾅｺ"}) +
             U"</body></html>\r\n");
}
const Tally kSmallTally = {{U"たろう", 1}, {U"ﾊﾅｺ", 2}};

// A month page of over 50 MB: a comment list, 50 MB of diary text, another comment list.
std::string HugePage() {
  const std::string line = Euc(U"<p>今日は晴れ。散歩のあとで本を読み、夕方に買い物へ。</p>\r\n");
  std::string page = Euc(U"<html><body>\r\n" + Entry(1, {U"たろう", U"ﾊﾅｺ"}));
  page.reserve(51u << 20);
  while (page.size() < (50u << 20)) page += line;
  return page + Euc(Entry(31, {U"ﾊﾅｺ", U"山田花子"}) + U"</body></html>\r\n");
}

// Bytes that are not EUC-JP: a stray 0xFF in the text and in a name, and a character cut off
// right before the next comment's marker.
std::string InvalidBytesPage() {
  return Euc(U"<html><body>\r\n<h2>2005/12/01</h2>\r\n<p>本文") + "\xFF" +
         Euc(U"です</p>\r\n" + Text(kListMarker) + U"た") + "\xFF" +
         Euc(U"ろう 2005/12/01 21:15<BR>やあ") + "\xA4" +
         Euc(U"<LI>ﾊﾅｺ 2005/12/01 22:00<BR>どうも\r\n</Font></ul>\r\n" + Entry(2, {U"ﾊﾅｺ"}) +
             U"</body></html>\r\n");
}

// 100,000 comment lines by 1,000 commenters, each of whom comments 100 times.
constexpr int kCommenters = 1000;
constexpr int kEntries = 25;
constexpr int kCommentsPerEntry = 4000;

Text Commenter(int i) {
  const std::string number = std::to_string(1000 + i).substr(1);
  return (i % 2 == 0 ? U"訪問者" : U"ﾅﾅｼ") + FromUtf8(number);
}

std::string ManyCommentsPage() {
  std::vector<Text> commenters;
  for (int i = 0; i < kCommentsPerEntry; ++i) commenters.push_back(Commenter(i % kCommenters));
  Text page = U"<html><body>\r\n";
  for (int day = 1; day <= kEntries; ++day) page += Entry(day, commenters);
  return Euc(page + U"</body></html>\r\n");
}

Tally ManyCommentsTally() {
  Tally tally;
  for (int i = 0; i < kCommenters; ++i) {
    tally.emplace_back(Commenter(i), kEntries * kCommentsPerEntry / kCommenters);
  }
  return tally;
}

// setting.bak as the export writes it: one CSV line per commenter, in the system's code page.
std::string CsvOf(const Tally& tally) {
  Text csv;
  for (const auto& [name, count] : tally) {
    csv += name + U"," + DecimalText(count) + U"," + Text(kMonth) + U"\r\n";
  }
  return EncodeForSystem(csv);
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const DownloadFault& fault : testing::DownloadFaults()) {
    const testing::RetryPlan plan = testing::RetryPlanOf(fault);
    Row row{fault.name,
            [fault](Scene& s) { s.UsePageAddress(fault.arrange(s.rig.server, s.refusing)); },
            Ending::FetchFailed,
            {},
            fault.requestsPerDownload,
            plan.fetches,
            fault.cause};
    row.causeAdded = plan.causeAdded;
    row.code = fault.code;
    row.waitedMs = plan.waitedMs;
    row.secret = fault.secret;
    row.whyNotTried = testing::WhyNotTriedHere(fault);
    rows.push_back(row);
  }
  // The address's user and password go to its own server as Basic authentication.
  rows.push_back({"PasswordSentAsBasicAuthentication",
                  [](Scene& s) {
                    s.rig.server.RespondAuthorized(kPagePath, testing::kBasicAuthorization,
                                                   SmallPage());
                    s.UsePageAddress(testing::WithPassword(s.rig.server.PageAddress(kFaultPage)));
                  },
                  Ending::Counted, kSmallTally});
  Row huge{"HugeBody",
           [](Scene& s) { s.Serve(HugePage()); },
           Ending::Counted,
           {{U"たろう", 1}, {U"ﾊﾅｺ", 2}, {U"山田花子", 1}}};
  // 50 MB take WinHTTP under Wine longer than the short limit on the whole request.
  huge.limits.totalTimeout = std::chrono::seconds(60);
  rows.push_back(huge);
  rows.push_back({"InvalidEucJpBytes",
                  [](Scene& s) { s.Serve(InvalidBytesPage()); },
                  Ending::Counted,
                  {{U"た?ろう", 1}, {U"ﾊﾅｺ", 2}}});
  rows.push_back({"HundredThousandComments", [](Scene& s) { s.Serve(ManyCommentsPage()); },
                  Ending::Counted, ManyCommentsTally()});
  rows.push_back({"SettingCsvIsADirectory",
                  [](Scene& s) {
                    s.Serve(SmallPage());
                    fs::remove(s.Csv());
                    fs::create_directory(s.Csv());
                    s.usersCsv = s.Csv() / "inside.txt";
                    WriteBytes(s.usersCsv, kOldCsv);
                  },
                  Ending::ExportFellBack, kSmallTally});
  rows.push_back({"SettingCsvIsNotWritable",
                  [](Scene& s) {
                    s.Serve(SmallPage());
                    s.unwritable = testing::MakeUnwritable(s.Csv());
                    if (!s.unwritable) GTEST_SKIP() << testing::kCannotMakeUnwritable;
                  },
                  Ending::ExportFellBack, kSmallTally});
  rows.push_back({"SettingCsvWriteFailsMidway",
                  [](Scene& s) {
                    s.Serve(SmallPage());
                    s.failing = std::make_unique<FailingMidwayOpener>(s.Csv(), 10);
                    s.opener = s.failing.get();
                  },
                  Ending::ExportFellBack, kSmallTally});
  return rows;
}

// The state panel's texts from the first to the last.
std::vector<Text> StatesSeen(Ending ending, int fetches) {
  if (ending == Ending::FetchFailed) {
    // Each fetch fails; then the scan of nothing ends at "Ready" and the action at the failure.
    std::vector<Text> states;
    for (int fetch = 0; fetch < fetches; ++fetch) {
      states.insert(states.end(), {kFetchingText, kFetchFailedText});
    }
    states.insert(states.end(), {kReadyText, kFetchFailedText});
    return states;
  }
  std::vector<Text> states = {kFetchingText, kFetchSucceededText, kReadyText, kReadyText};
  if (ending == Ending::ExportFellBack) {
    // setting.csv, then setting.bak inside it.
    states.insert(states.end(), {kSavingText, kSavingText, kReadyText, kReadyText});
  }
  return states;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class FaultMatrixTest : public ::testing::TestWithParam<Row> {};

TEST_P(FaultMatrixTest, EndsAsTheUserExpectsAndLeavesNoFileBehind) {
  const Row& row = GetParam();
  if (row.whyNotTried) GTEST_SKIP() << *row.whyNotTried;
  Scene scene(row.limits);
  row.arrange(scene);
  if (IsSkipped()) return;
  testing::FakeWindow& window = scene.rig.window;

  const MonthOutcome outcome = GetComments(scene.rig.window, scene.rig.table, scene.rig.services);
  if (row.ending == Ending::ExportFellBack) {
    // Beside a writable program folder the documents folder (in workDir) stays untouched.
    ExportToCsvFile(scene.rig.table, window.RowCount(), {window, window, window}, *scene.opener,
                    scene.rig.clock, {scene.programDir.Path(), scene.workDir.Path() / "Documents"});
  }

  // What the action tells its caller.
  if (row.ending == Ending::FetchFailed) {
    EXPECT_EQ(outcome.kind, MonthOutcome::Kind::NoPage);
    EXPECT_THAT(outcome.cause, ::testing::HasSubstr(row.cause));
    EXPECT_THAT(outcome.cause, ::testing::HasSubstr(row.causeAdded));
    EXPECT_EQ(outcome.code, row.code);
    if (row.secret) {
      EXPECT_THAT(outcome.cause, ::testing::Not(::testing::HasSubstr(row.secret)));
    }
    // The waits between the fetches, the window live meanwhile.
    EXPECT_GE(scene.rig.clock.Ticks(), row.waitedMs);
    EXPECT_LT(scene.rig.clock.Ticks(), row.waitedMs + 50);
  } else {
    EXPECT_EQ(outcome.kind, MonthOutcome::Kind::PageHad) << outcome.cause;
  }

  // What the user sees.
  EXPECT_EQ(window.stateHistory, StatesSeen(row.ending, row.fetches));
  if (row.ending == Ending::ExportFellBack) {
    ASSERT_EQ(window.messages.size(), 1u);
    // The box's advice, then the system's cause on a line of its own.
    const Text advice = U"ファイルの書き出しに失敗しました。\r\n" +
                        FromUtf8(Utf8Path(scene.Csv())) +
                        U"をExcel等で開いたままでプログラムを実行しないでください\r\n";
    const Text& text = window.messages[0].text;
    ASSERT_TRUE(text.starts_with(advice)) << ToUtf8(text);
    EXPECT_GT(text.size(), advice.size());
    EXPECT_EQ(text.find(U'\n', advice.size()), Text::npos) << ToUtf8(text);
    EXPECT_EQ(window.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(window.messages[0].title, Text(U"書き込みエラー"));
  } else {
    EXPECT_TRUE(window.messages.empty());
  }
  EXPECT_FALSE(window.buttonHistory.front());
  EXPECT_TRUE(window.ButtonsEnabled());
  EXPECT_EQ(UsedSlots(scene.rig.table), row.tally);
  EXPECT_EQ(window.RowCount(), static_cast<std::int32_t>(row.tally.size()));
  EXPECT_EQ(window.countPanel, CountPanelText(static_cast<std::int32_t>(row.tally.size())));

  // How often the page was asked for.
  EXPECT_EQ(scene.rig.server.RequestCount(kPagePath), row.fetches * row.requestsPerFetch);

  // None of the user's files touched.
  EXPECT_EQ(Entries(scene.workDir.Path()), std::vector<std::string>{"test.htm"});
  EXPECT_EQ(ReadBytes(scene.workDir.Path() / "test.htm"), kUsersTestHtm);
  EXPECT_EQ(ReadBytes(scene.usersCsv), kOldCsv);
  if (row.ending == Ending::ExportFellBack) {
    EXPECT_EQ(Sorted(Entries(scene.programDir.Path())),
              (std::vector<std::string>{"setting.bak", "setting.csv"}));
    EXPECT_EQ(ReadBytes(scene.programDir.Path() / "setting.bak"), CsvOf(row.tally));
  } else {
    EXPECT_EQ(Entries(scene.programDir.Path()), std::vector<std::string>{"setting.csv"});
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FaultMatrixTest, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zumie
