/*
 * Runs FetchMonthPage against a loopback server, or a downloader that fails midway, and checks the
 * text, the flags and what the window was told. The text goes into text_ while the verdict comes
 * back as a FetchedPage. window_ serves as both window arguments and records state texts, messages
 * and rounds of event processing; the rounds tell how far a fetch got, and throwing from one
 * stands for closing the window. TearDown checks after every test that the current directory was
 * left untouched.
 */
#include "retrieval/fetch_month_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/charset.h"
#include "common/state_texts.h"
#include "loopback/loopback_server.h"
#include "retrieval/http_downloader.h"
#include "tests/support/collected_text.h"
#include "tests/support/download_faults.h"
#include "tests/support/fake_window.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

using loopback::LoopbackServer;
using loopback::RefusingPort;
using testing::CollectedText;
using testing::DownloadFault;
using testing::DownloadFaults;
using testing::Entries;
using testing::FakeWindow;
using testing::ReadBytes;
using testing::SampleBytes;
using testing::ScopedCurrentDirectory;
using testing::ScopedTempDir;
using testing::ShortDownloadLimits;
using testing::WriteBytes;

constexpr char kPage[] = "zumie200512.html";
const std::string kPath = LoopbackServer::PagePath(kPage);
constexpr char kLeftoverBytes[] = "a test.htm left from somewhere else\r\n";

// The sample's characters with its CR LF line ends taken out, decoded without the steps under test.
Text SampleText(const char* name) {
  Text text = DecodeBytes(SampleBytes(name), Charset::EucJpMs);
  // After an erasure the search goes on from the same position, because the next character has
  // moved there: in "a\r\n\r\nb" both pairs are found at 1.
  for (auto at = text.find(U"\r\n"); at != Text::npos; at = text.find(U"\r\n", at)) {
    text.erase(at, 2);
  }
  return text;
}

// Each test fetches from a current directory that holds a test.htm of someone else's. At the end
// it must be as it was.
class FetchMonthPageTest : public ::testing::Test {
 protected:
  FetchMonthPageTest() { WriteBytes(workDir_.Path() / "test.htm", kLeftoverBytes); }

  // Runs before the members are destroyed, so workDir_ is still there to be listed. The list must
  // hold test.htm alone, so a page saved beside it fails the test too.
  void TearDown() override {
    EXPECT_EQ(Entries(workDir_.Path()), std::vector<std::string>{"test.htm"});
    EXPECT_EQ(ReadBytes(workDir_.Path() / "test.htm"), kLeftoverBytes);
  }

  FetchedPage Fetch(const std::string& address) {
    return FetchMonthPage(FromUtf8(address), text_, downloader_, window_, window_, clock_);
  }

  ScopedTempDir workDir_;
  // Needs workDir_ and so has to be declared after it. Members are destroyed in reverse, so this
  // one goes while the folder's object still exists.
  ScopedCurrentDirectory inWorkDir_{workDir_.Path()};
  LoopbackServer server_;
  HttpDownloader downloader_{ShortDownloadLimits()};
  FakeWindow window_;
  InstantTickClock clock_;
  CollectedText text_;
};

TEST_F(FetchMonthPageTest, ReturnsThePageText) {
  const FetchedPage page = Fetch(server_.PageAddress(kPage));
  // text_ holds UTF-16 units and Text holds UTF-32 characters. Widening unit by unit is enough as
  // long as the sample has no character above U+FFFF, which would come as two units.
  EXPECT_EQ(Text(text_.text.begin(), text_.text.end()), SampleText(kPage));
  EXPECT_TRUE(page.arrived);
  EXPECT_TRUE(page.download.succeeded);
  EXPECT_FALSE(page.serverNotFound);
  EXPECT_EQ(window_.stateHistory, std::vector<Text>{kFetchSucceededText});
  EXPECT_TRUE(window_.messages.empty());
}

TEST_F(FetchMonthPageTest, EmptyPageArrivesAsAnEmptyText) {
  server_.RespondBody(LoopbackServer::PagePath(kPage), "");
  const FetchedPage page = Fetch(server_.PageAddress(kPage));
  EXPECT_EQ(text_.text, u"");
  EXPECT_TRUE(page.arrived);
  EXPECT_EQ(window_.stateHistory, std::vector<Text>{kFetchSucceededText});
  // Events after the download and after the read; no line, so no pause.
  EXPECT_EQ(window_.pendingEventRounds, 2);
}

// A failed download gives no page, whatever part of a body came, and the fetch says why.
class FetchMonthPageFaultTest : public FetchMonthPageTest,
                                public ::testing::WithParamInterface<DownloadFault> {
 protected:
  RefusingPort refusing_;
};

TEST_P(FetchMonthPageFaultTest, ReportsTheFailureWithItsCause) {
  if (const auto why = testing::WhyNotTriedHere(GetParam())) GTEST_SKIP() << *why;
  const FetchedPage page = Fetch(GetParam().arrange(server_, refusing_));
  EXPECT_FALSE(page.arrived);
  EXPECT_FALSE(page.download.succeeded);
  EXPECT_THAT(page.download.cause, ::testing::HasSubstr(GetParam().cause));
  EXPECT_EQ(page.download.final, GetParam().final);
  EXPECT_EQ(window_.stateHistory, std::vector<Text>{kFetchFailedText});
  // The number for a single download, so the fetch may not try again by itself.
  EXPECT_EQ(server_.RequestCount(kPath), GetParam().requestsPerDownload);
}

INSTANTIATE_TEST_SUITE_P(Faults, FetchMonthPageFaultTest, ::testing::ValuesIn(DownloadFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FetchMonthPageTest, ServerNotFoundPageIsRecognisedAndStillReturned) {
  server_.RespondBody(
      kPath, ReadBytes(std::filesystem::path(ZUMIE_TEST_DATA_DIR) / "server_not_found.html"));
  const FetchedPage page = Fetch(server_.PageAddress(kPage));

  EXPECT_TRUE(page.serverNotFound);
  EXPECT_TRUE(page.arrived);
  EXPECT_NE(text_.text.find(u"<BR>Internet Explorer の接続設定"), std::u16string::npos);
  // Warning the user is the action's part.
  EXPECT_TRUE(window_.messages.empty());
  EXPECT_EQ(window_.stateHistory, std::vector<Text>{kFetchSucceededText});
}

struct MarkerCase {
  const char* name;
  Text page;
  bool serverNotFound;
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class ServerNotFoundMarkerTest : public FetchMonthPageTest,
                                 public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(ServerNotFoundMarkerTest, RecognisesOnlyTheWholeMarker) {
  server_.RespondBody(kPath, EncodeText(GetParam().page, Charset::EucJpMs));
  const FetchedPage page = Fetch(server_.PageAddress(kPage));
  EXPECT_EQ(page.serverNotFound, GetParam().serverNotFound);
  EXPECT_TRUE(page.arrived);
}

const Text kMarker(kServerNotFoundMarker.begin(), kServerNotFoundMarker.end());

// The marker must match character by character. A CR LF inside it does no harm, so the search has
// to work on the text without its line ends; <br> in small letters or a full-width space makes it
// a different text.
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

// A downloader that hands over a part of a page and then fails: the part is no page, and the
// caller, told so, drops the text it was handed.
class FailingMidwayDownloader final : public Downloader {
 public:
  DownloadResult Download(const std::string&, BodySink& sink) override {
    sink.Start("text/html");
    // A whole line with its CR LF, so there would be something to read if the failure were
    // overlooked.
    sink.Receive("<LI>\xA4\xBF 2005/12/03\r\n");
    return {false, "the connection ended with 900 bytes remaining", false};
  }
};

TEST_F(FetchMonthPageTest, APartOfABodyFromAFailedDownloadIsDropped) {
  FailingMidwayDownloader downloader;
  const FetchedPage page =
      FetchMonthPage(U"http://127.0.0.1/x.html", text_, downloader, window_, window_, clock_);
  EXPECT_FALSE(page.arrived);
  EXPECT_FALSE(page.download.succeeded);
  EXPECT_EQ(window_.stateHistory, std::vector<Text>{kFetchFailedText});
  // Events after the download only: no line is read.
  EXPECT_EQ(window_.pendingEventRounds, 1);
}

// Closing the window unwinds the fetch wherever it processes events: after the download, in the
// pauses of the read, after the read.
constexpr int kLastRound = 0;

class FetchMonthPageShutdownTest : public FetchMonthPageTest,
                                   public ::testing::WithParamInterface<int> {
 protected:
  // Fetches once with a window of its own, so window_ still stands at zero rounds when the fetch
  // under test begins. text_ is shared, which does not matter because the shutdown test never
  // reads it.
  int RoundsOfAWholeFetch() {
    FakeWindow counting;
    FetchMonthPage(FromUtf8(server_.PageAddress(kPage)), text_, downloader_, counting, counting,
                   clock_);
    return counting.pendingEventRounds;
  }
};

TEST_P(FetchMonthPageShutdownTest, ClosingTheWindowEndsTheFetchWhereItIs) {
  // Rounds count from 1, which leaves 0 free to mean the last. How many there are depends on the
  // sample page, so the last is measured and not written down.
  const int closeAtRound = GetParam() == kLastRound ? RoundsOfAWholeFetch() : GetParam();
  window_.onPendingEvents = [&] {
    // Relies on the round being counted before this hook runs; otherwise the last round would
    // never equal closeAtRound and nothing would be thrown.
    if (window_.pendingEventRounds == closeAtRound) throw ShutdownRequested{};
  };
  EXPECT_THROW(Fetch(server_.PageAddress(kPage)), ShutdownRequested);
  // No round may follow the one that threw, so nothing on the way out processes events again.
  EXPECT_EQ(window_.pendingEventRounds, closeAtRound);
  EXPECT_TRUE(window_.messages.empty());
}

// Round 1 falls after the download, before the read. Round 9 needs a sample page long enough for
// that many rounds; with fewer, nothing would be thrown and the test would fail.
INSTANTIATE_TEST_SUITE_P(Rounds, FetchMonthPageShutdownTest,
                         ::testing::Values(1, 2, 9, kLastRound));

}  // namespace
}  // namespace zumie
