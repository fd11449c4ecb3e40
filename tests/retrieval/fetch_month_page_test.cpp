#include "retrieval/fetch_month_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/charset.h"
#include "common/state_texts.h"
#include "retrieval/curl_downloader.h"
#include "retrieval/iconv_page_converter.h"
#include "tests/support/download_faults.h"
#include "tests/support/fake_window.h"
#include "tests/support/files.h"
#include "tests/support/loopback_server.h"

namespace zumie {
namespace {

using testing::DownloadFault;
using testing::DownloadFaults;
using testing::Entries;
using testing::FakeWindow;
using testing::LoopbackServer;
using testing::ReadBytes;
using testing::RefusingPort;
using testing::SampleBytes;
using testing::ScopedCurrentDirectory;
using testing::ScopedTempDir;
using testing::ShortDownloadLimits;
using testing::WriteBytes;

constexpr char kPage[] = "zumie200512.html";
constexpr char32_t kServerNotFoundMessage[] =
    U"サーバーが見つからないか、DNS "
    U"エラーです。\r\nファイアーウォール等は通すように設定してください。";
constexpr char kLeftoverBytes[] = "a test.htm left from somewhere else\r\n";

// The sample's characters with its CR LF line ends taken out, decoded without the steps under test.
Text SampleText(const char* name) {
  Text text = DecodeBytes(SampleBytes(name), "EUC-JP-MS");
  for (auto at = text.find(U"\r\n"); at != Text::npos; at = text.find(U"\r\n", at)) {
    text.erase(at, 2);
  }
  return text;
}

// How many files there are in a folder and the folders under it.
int Files(const std::filesystem::path& folder) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_directory()) ++files;
  }
  return files;
}

// Writes a page and reports failure, as a download that failed but still produced a file.
class FailingButWritingDownloader final : public Downloader {
 public:
  bool Download(const std::string&, const std::filesystem::path& file) override {
    WriteBytes(file, "<LI>\xA4\xBF 2005/12/03");
    return false;
  }
};

class ThrowingConverter final : public PageConverter {
 public:
  void ConvertPageCharset(const std::filesystem::path&, const std::filesystem::path&) override {
    throw std::runtime_error("the page cannot be re-encoded");
  }
};

// Puts a folder that is not empty where the page file was, so that deleting the file fails.
class BlockingConverter final : public PageConverter {
 public:
  void ConvertPageCharset(const std::filesystem::path& source,
                          const std::filesystem::path&) override {
    std::filesystem::remove(source);
    std::filesystem::create_directory(source);
    WriteBytes(source / "inside", "x");
  }
};

// Each test fetches with a temporary root of its own, from a current directory that holds a
// test.htm of someone else's. At the end nothing may be left in the root and that test.htm must be
// as it was.
class FetchMonthPageTest : public ::testing::Test {
 protected:
  FetchMonthPageTest() { WriteBytes(workDir_.Path() / "test.htm", kLeftoverBytes); }

  void TearDown() override {
    EXPECT_TRUE(Entries(root_.Path()).empty());
    EXPECT_EQ(Entries(workDir_.Path()), std::vector<std::string>{"test.htm"});
    EXPECT_EQ(ReadBytes(workDir_.Path() / "test.htm"), kLeftoverBytes);
  }

  Retrieval MakeRetrieval(Downloader& downloader, PageConverter& converter) {
    return Retrieval{downloader, converter, root_.Path()};
  }

  FetchedPage Fetch(const std::string& address) {
    return FetchMonthPage(FromUtf8(address), retrieval_, window_, clock_);
  }

  ScopedTempDir root_;
  ScopedTempDir workDir_;
  ScopedCurrentDirectory inWorkDir_{workDir_.Path()};
  LoopbackServer server_;
  CurlDownloader downloader_{ShortDownloadLimits()};
  IconvPageConverter converter_;
  Retrieval retrieval_ = MakeRetrieval(downloader_, converter_);
  FakeWindow window_;
  InstantTickClock clock_;
};

TEST_F(FetchMonthPageTest, ReturnsThePageText) {
  const FetchedPage page = Fetch(server_.PageAddress(kPage));
  EXPECT_EQ(page.text, SampleText(kPage));
  EXPECT_TRUE(page.obtained);
  EXPECT_TRUE(retrieval_.lastFetchObtainedPage);
  EXPECT_EQ(window_.stateHistory, std::vector<Text>{kFetchSucceededText});
  EXPECT_TRUE(window_.messages.empty());
  EXPECT_EQ(window_.restarts, 0);
}

TEST_F(FetchMonthPageTest, EmptyPageGivesEmptyTextWithoutRestart) {
  server_.RespondBody(LoopbackServer::PagePath(kPage), "");
  const FetchedPage page = Fetch(server_.PageAddress(kPage));
  EXPECT_EQ(page.text, U"");
  EXPECT_TRUE(page.obtained);
  EXPECT_EQ(window_.restarts, 0);
  EXPECT_EQ(window_.stateHistory, std::vector<Text>{kFetchSucceededText});
  // Events after the download and after the read; no line, so no pause.
  EXPECT_EQ(window_.pendingEventRounds, 2);
}

// A failed download leaves no file, so the fetch hands over to a restart of the action, which
// here finds nothing either.
class FetchMonthPageFaultTest : public FetchMonthPageTest,
                                public ::testing::WithParamInterface<DownloadFault> {
 protected:
  RefusingPort refusing_;
};

TEST_P(FetchMonthPageFaultTest, ReportsFailureAndRestarts) {
  retrieval_.lastFetchObtainedPage = true;
  const FetchedPage page = Fetch(GetParam().arrange(server_, refusing_));
  EXPECT_EQ(page.text, U"");
  EXPECT_FALSE(page.obtained);
  EXPECT_FALSE(retrieval_.lastFetchObtainedPage);
  EXPECT_EQ(window_.stateHistory, std::vector<Text>{kFetchFailedText});
  EXPECT_EQ(window_.restarts, 1);
  EXPECT_EQ(retrieval_.nestedRestarts, 0);
}

const std::string kPath = LoopbackServer::PagePath(kPage);

INSTANTIATE_TEST_SUITE_P(Faults, FetchMonthPageFaultTest, ::testing::ValuesIn(DownloadFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FetchMonthPageTest, ServerNotFoundPageWarnsAndIsStillReturned) {
  server_.RespondBody(
      kPath, ReadBytes(std::filesystem::path(ZUMIE_TEST_DATA_DIR) / "server_not_found.html"));
  int filesWhileWarning = -1;
  window_.onMessage = [&](const testing::ShownMessage&) {
    filesWhileWarning = Files(root_.Path());
  };
  const FetchedPage page = Fetch(server_.PageAddress(kPage));

  EXPECT_EQ(window_.stateHistory, (std::vector<Text>{kFetchSucceededText, kFetchFailedText}));
  ASSERT_EQ(window_.messages.size(), 1u);
  EXPECT_EQ(window_.messages[0].text, kServerNotFoundMessage);
  EXPECT_EQ(window_.messages[0].icon, MessageIcon::None);
  EXPECT_EQ(window_.messages[0].title, std::nullopt);
  // The file was deleted before the warning.
  EXPECT_EQ(filesWhileWarning, 0);
  EXPECT_NE(page.text.find(U"<BR>Internet Explorer の接続設定"), Text::npos);
  EXPECT_TRUE(page.obtained);
}

struct MarkerCase {
  const char* name;
  Text page;
  bool warns;
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class ServerNotFoundMarkerTest : public FetchMonthPageTest,
                                 public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(ServerNotFoundMarkerTest, WarnsOnlyForTheWholeMarker) {
  server_.RespondBody(kPath, EncodeText(GetParam().page, "EUC-JP-MS"));
  const FetchedPage page = Fetch(server_.PageAddress(kPage));
  EXPECT_EQ(window_.messages.size(), GetParam().warns ? 1u : 0u);
  EXPECT_EQ(window_.StatePanel(), GetParam().warns ? kFetchFailedText : kFetchSucceededText);
  EXPECT_TRUE(page.obtained);
}

const Text kMarker(kServerNotFoundMarker);

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerNotFoundMarkerTest,
    ::testing::Values(
        MarkerCase{"InTheMiddle", U"<p>前置き" + kMarker + U"er です</p>", true},
        MarkerCase{"AcrossALineEnd",
                   U"<p>サーバーが見つからないか、DNS エラーです。\r\n<BR>Internet Explorer</p>",
                   true},
        MarkerCase{"AllButTheLastCharacter",
                   U"<p>" + kMarker.substr(0, kMarker.size() - 1) + U"</p>", false},
        MarkerCase{"OtherLetterCase",
                   U"<p>サーバーが見つからないか、DNS エラーです。<br>Internet Explorer</p>",
                   false},
        MarkerCase{"FullWidthSpace",
                   U"<p>サーバーが見つからないか、DNS　エラーです。<BR>Internet Explorer</p>",
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FetchMonthPageTest, FailedDownloadThatLeftAFileIsReadAsThePage) {
  FailingButWritingDownloader downloader;
  Retrieval retrieval = MakeRetrieval(downloader, converter_);
  const FetchedPage page = FetchMonthPage(U"http://127.0.0.1/x.html", retrieval, window_, clock_);
  EXPECT_EQ(page.text, U"<LI>た 2005/12/03");
  EXPECT_TRUE(page.obtained);
  EXPECT_EQ(window_.stateHistory, std::vector<Text>{kFetchFailedText});
  EXPECT_EQ(window_.restarts, 0);
}

TEST_F(FetchMonthPageTest, ReencodingErrorPropagates) {
  ThrowingConverter converter;
  Retrieval retrieval = MakeRetrieval(downloader_, converter);
  EXPECT_THROW(FetchMonthPage(FromUtf8(server_.PageAddress(kPage)), retrieval, window_, clock_),
               std::runtime_error);
  EXPECT_EQ(window_.stateHistory, std::vector<Text>{kFetchSucceededText});
}

TEST_F(FetchMonthPageTest, DeletionErrorPropagates) {
  BlockingConverter converter;
  Retrieval retrieval = MakeRetrieval(downloader_, converter);
  EXPECT_THROW(FetchMonthPage(FromUtf8(server_.PageAddress(kPage)), retrieval, window_, clock_),
               std::filesystem::filesystem_error);
  EXPECT_TRUE(window_.messages.empty());
}

// Closing the window unwinds the fetch wherever it processes events: after the download, in the
// pauses of the read, after the read.
constexpr int kLastRound = 0;

class FetchMonthPageShutdownTest : public FetchMonthPageTest,
                                   public ::testing::WithParamInterface<int> {
 protected:
  int RoundsOfAWholeFetch() {
    FakeWindow counting;
    FetchMonthPage(FromUtf8(server_.PageAddress(kPage)), retrieval_, counting, clock_);
    return counting.pendingEventRounds;
  }
};

TEST_P(FetchMonthPageShutdownTest, ClosingTheWindowLeavesNoFile) {
  const int closeAtRound = GetParam() == kLastRound ? RoundsOfAWholeFetch() : GetParam();
  window_.onPendingEvents = [&] {
    if (window_.pendingEventRounds == closeAtRound) throw ShutdownRequested{};
  };
  EXPECT_THROW(Fetch(server_.PageAddress(kPage)), ShutdownRequested);
  EXPECT_EQ(window_.pendingEventRounds, closeAtRound);
  EXPECT_TRUE(window_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Rounds, FetchMonthPageShutdownTest,
                         ::testing::Values(1, 2, 9, kLastRound));

// The action run by a restart is stood in for by a hook that fetches again, as the action would.
class FetchMonthPageRestartTest : public FetchMonthPageTest {
 protected:
  void RestartByFetchingAgain() {
    window_.onRunGetComments = [this] {
      nestingSeen_.push_back(retrieval_.nestedRestarts);
      nestedPages_.push_back(Fetch(server_.PageAddress(kPage)));
    };
  }

  std::vector<int> nestingSeen_;
  std::vector<FetchedPage> nestedPages_;
};

TEST_F(FetchMonthPageRestartTest, RestartThatGetsThePageReportsItObtained) {
  server_.FailFirst(kPath, 1);
  RestartByFetchingAgain();
  const FetchedPage page = Fetch(server_.PageAddress(kPage));

  EXPECT_EQ(page.text, U"");
  EXPECT_TRUE(page.obtained);
  ASSERT_EQ(nestedPages_.size(), 1u);
  EXPECT_EQ(nestedPages_[0].text, SampleText(kPage));
  EXPECT_EQ(nestingSeen_, std::vector<int>{1});
  EXPECT_EQ(retrieval_.nestedRestarts, 0);
  EXPECT_EQ(server_.RequestCount(kPath), 2);
  EXPECT_EQ(window_.stateHistory, (std::vector<Text>{kFetchFailedText, kFetchSucceededText}));
}

TEST_F(FetchMonthPageRestartTest, RestartsStopAtTheBound) {
  server_.RespondStatus(kPath, 404);
  RestartByFetchingAgain();
  for (int bound : {0, 1, 3}) {
    SCOPED_TRACE(bound);
    retrieval_.maxRestarts = bound;
    window_.restarts = 0;
    nestingSeen_.clear();
    nestedPages_.clear();
    const int requestsBefore = server_.RequestCount(kPath);

    const FetchedPage page = Fetch(server_.PageAddress(kPage));
    EXPECT_FALSE(page.obtained);
    EXPECT_FALSE(retrieval_.lastFetchObtainedPage);
    EXPECT_EQ(window_.restarts, bound);
    EXPECT_EQ(server_.RequestCount(kPath) - requestsBefore, bound + 1);
    std::vector<int> expectedNesting;
    for (int level = 1; level <= bound; ++level) expectedNesting.push_back(level);
    EXPECT_EQ(nestingSeen_, expectedNesting);
    for (const FetchedPage& nested : nestedPages_) EXPECT_FALSE(nested.obtained);
    EXPECT_EQ(retrieval_.nestedRestarts, 0);
  }
}

TEST_F(FetchMonthPageRestartTest, RestartThatFetchesNothingReportsNothingObtained) {
  // The restarted action may end before it fetches, for instance on a badly written month.
  server_.RespondStatus(kPath, 404);
  retrieval_.lastFetchObtainedPage = true;
  const FetchedPage page = Fetch(server_.PageAddress(kPage));
  EXPECT_EQ(window_.restarts, 1);
  EXPECT_FALSE(page.obtained);
}

TEST_F(FetchMonthPageRestartTest, ClosingTheWindowInARestartUnwindsEveryLevel) {
  server_.RespondStatus(kPath, 404);
  window_.onRunGetComments = [this] {
    if (retrieval_.nestedRestarts == 2) throw ShutdownRequested{};
    Fetch(server_.PageAddress(kPage));
  };
  EXPECT_THROW(Fetch(server_.PageAddress(kPage)), ShutdownRequested);
  EXPECT_EQ(window_.restarts, 2);
  EXPECT_EQ(retrieval_.nestedRestarts, 0);
}

}  // namespace
}  // namespace zumie
