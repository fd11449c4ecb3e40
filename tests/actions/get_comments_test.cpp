/*
 * Runs the one-month fetch against a loopback HTTP server and checks what it leaves in the window,
 * the ranking table and the returned outcome. A test sets the server's answer and the window's
 * boxes, calls GetComments, then reads what the rig recorded: requests per path, state texts,
 * messages, button changes and list rebuilds. The onPendingEvents hook runs while the action is
 * still at work, so tests use it to play a user's edit, a new server answer or a closing window in
 * the middle of a call.
 */
#include "app/actions/get_comments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/charset.h"
#include "common/state_texts.h"
#include "tally/scan_page.h"
#include "tests/support/action_rig.h"
#include "tests/support/tally_slots.h"

namespace zumie {
namespace {

using loopback::LoopbackServer;
using testing::Tally;
using testing::UsedSlots;

const std::string kDecemberPath = LoopbackServer::PagePath("zumie200512.html");

// A month page as the server sends it: EUC-JP with CR LF line ends.
std::string MonthPageBytes() {
  // Two days with two comments each. The last one, by 昔の人, is dated 2005/11/30 and so falls
  // outside the month asked for, which leaves たろう 1 and ﾊﾅｺ 2 as the full count that the tests
  // below expect.
  const Text list(kListMarker);
  const Text page = U"<h2>2005/12/01</h2>\r\n" + list + U"たろう 2005/12/01 21:15<BR>やあ\r\n" +
                    U"<LI>ﾊﾅｺ 2005/12/01 22:00<BR>どうも\r\n</Font></ul>\r\n" +
                    U"<h2>2005/12/02</h2>\r\n" + list + U"ﾊﾅｺ 2005/12/02 07:00<BR>①番\r\n" +
                    U"<LI>昔の人 2005/11/30 07:00<BR>先月の日付\r\n</Font></ul>\r\n";
  return EncodeText(page, Charset::EucJpMs);
}

// Gives up on a connection or a dead transfer within two seconds.
const DownloadLimits kLimits{std::chrono::milliseconds(2000), 1, std::chrono::seconds(2), 10};

struct Rig : testing::ActionRig {
  Rig() : ActionRig(kLimits) {}

  // Call it only after the action has run: front() on an empty history is undefined. The first
  // entry being false shows that the buttons were disabled before they came back.
  void ExpectIdleAndClean() {
    EXPECT_TRUE(window.ButtonsEnabled());
    EXPECT_EQ(window.buttonHistory.front(), false);
  }
};

TEST(GetCommentsTest, FetchesTheMonthAndTalliesIt) {
  Rig rig;
  rig.server.RespondBody(kDecemberPath, MonthPageBytes());
  // Starts away from the 1 expected below, so that the check sees the action set the key itself.
  rig.window.sortKey = 0;

  const MonthOutcome outcome = GetComments(rig.window, rig.table, rig.services);

  EXPECT_EQ(outcome.kind, MonthOutcome::Kind::PageHad);
  EXPECT_EQ(outcome.address, FromUtf8(rig.server.PageAddress("zumie200512.html")));
  EXPECT_EQ(UsedSlots(rig.table), (Tally{{U"たろう", 1}, {U"ﾊﾅｺ", 2}}));
  EXPECT_EQ(rig.table.Slot(1).LastMonth, U"2005/12");
  EXPECT_EQ(rig.window.stateHistory,
            (std::vector<Text>{kFetchingText, kFetchSucceededText, kReadyText, kReadyText}));
  EXPECT_EQ(rig.window.rebuilds, 1);
  EXPECT_EQ(rig.window.sortOrder, 1);
  EXPECT_EQ(rig.window.sortKey, 1);
  EXPECT_TRUE(rig.window.sorted);
  EXPECT_EQ(rig.server.RequestCount(kDecemberPath), 1);
  rig.ExpectIdleAndClean();
}

// たろう opens the entry of 12/01 and ﾊﾅｺ that of 12/02, so each gets 1. The comment ﾊﾅｺ left second
// on 12/01 is the one this mode drops.
TEST(GetCommentsTest, FirstCommentRankingCountsTheFirstCommentOfEachEntry) {
  Rig rig;
  rig.server.RespondBody(kDecemberPath, MonthPageBytes());
  rig.window.mode = RankingMode::FirstCommentRanking;

  GetComments(rig.window, rig.table, rig.services);

  EXPECT_EQ(UsedSlots(rig.table), (Tally{{U"たろう", 1}, {U"ﾊﾅｺ", 1}}));
}

// The action does not clear the table or remember which months it has counted: the same page
// fetched twice turns 1 and 2 into 2 and 4.
TEST(GetCommentsTest, EveryFetchAddsToTheCounts) {
  Rig rig;
  rig.server.RespondBody(kDecemberPath, MonthPageBytes());

  GetComments(rig.window, rig.table, rig.services);
  GetComments(rig.window, rig.table, rig.services);

  EXPECT_EQ(UsedSlots(rig.table), (Tally{{U"たろう", 2}, {U"ﾊﾅｺ", 4}}));
}

TEST(GetCommentsTest, AMonthTextOfAnotherLengthIsRejectedBeforeAnythingIsFetched) {
  // Texts of six, eight and no characters, around the seven of "2005/01".
  for (const Text& month : {Text(U"2005/1"), Text(U"2005/012"), Text()}) {
    Rig rig;
    rig.window.textBoxes[TextBox::Text2] = month;

    EXPECT_EQ(GetComments(rig.window, rig.table, rig.services).kind, MonthOutcome::Kind::Rejected);

    ASSERT_EQ(rig.window.messages.size(), 1u);
    EXPECT_EQ(rig.window.messages[0].text,
              U"YYYY/MMの書式で入力してください\r\n例)2005年1月の場合⇒2005/01");
    EXPECT_EQ(rig.window.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(rig.window.messages[0].title, Text(U"書式が間違っています"));
    EXPECT_TRUE(rig.window.stateHistory.empty());
    EXPECT_EQ(rig.window.rebuilds, 0);
    EXPECT_EQ(rig.table.EntryCount(), 0);
    // The buttons are disabled before the check and enabled again even when the month is rejected.
    EXPECT_EQ(rig.window.buttonHistory, (std::vector<bool>{false, true}));
  }
}

// Only the length is checked, not digits or the place of the slash. The page name keeps all seven
// letters here, while "2005/12" loses its slash and becomes zumie200512.html.
TEST(GetCommentsTest, AnySevenCharactersPass) {
  Rig rig;
  rig.window.textBoxes[TextBox::Text2] = U"abcdefg";
  rig.server.RespondBody(LoopbackServer::PagePath("zumieabcdefg.html"), "");

  GetComments(rig.window, rig.table, rig.services);

  EXPECT_TRUE(rig.window.messages.empty());
  EXPECT_EQ(rig.server.RequestCount(LoopbackServer::PagePath("zumieabcdefg.html")), 1);
  EXPECT_EQ(rig.window.StatePanel(), kReadyText);
}

// The page is counted as it arrives, by the month and the mode of the fetch's start.
TEST(GetCommentsTest, AnEditOfTheMonthOrTheModeDuringTheFetchReachesNeitherAddressNorCount) {
  Rig rig;
  rig.server.RespondBody(kDecemberPath, MonthPageBytes());
  rig.window.onPendingEvents = [&] {
    rig.window.textBoxes[TextBox::Text2] = U"2005/11";
    rig.window.mode = RankingMode::FirstCommentRanking;
  };

  GetComments(rig.window, rig.table, rig.services);

  EXPECT_EQ(rig.server.RequestCount(kDecemberPath), 1);
  // ﾊﾅｺ at 2 shows that the mode of the start was used, since the first-comment mode gives 1. The
  // absence of 昔の人, whose comment is from 2005/11, shows the same for the month.
  EXPECT_EQ(UsedSlots(rig.table), (Tally{{U"たろう", 1}, {U"ﾊﾅｺ", 2}}));
  EXPECT_EQ(rig.table.Slot(0).LastMonth, U"2005/12");
}

// Every try's body is counted as it comes, a cut one too; only a page that arrived whole reaches
// the table, and it counts once.
void RespondCutBody(Rig& rig) {
  // The header promises 100 bytes more than are sent. All the comments arrive, yet the transfer
  // cannot complete, so counts added to the table too early would show up.
  const std::string page = MonthPageBytes();
  rig.server.RespondRaw(kDecemberPath,
                        "Content-Type: text/html; charset=EUC-JP\nContent-Length: " +
                            std::to_string(page.size() + 100),
                        page);
}

TEST(GetCommentsTest, TheCommentsOfACutBodyCountNothing) {
  Rig rig;
  rig.server.RespondBody(kDecemberPath, MonthPageBytes());
  GetComments(rig.window, rig.table, rig.services);
  RespondCutBody(rig);

  EXPECT_EQ(GetComments(rig.window, rig.table, rig.services).kind, MonthOutcome::Kind::NoPage);

  // One request for the whole page, one for the first try of the second call, and kMaxRestarts for
  // the tries after it.
  EXPECT_EQ(rig.server.RequestCount(kDecemberPath), 2 + kMaxRestarts);
  EXPECT_EQ(UsedSlots(rig.table), (Tally{{U"たろう", 1}, {U"ﾊﾅｺ", 2}}));
}

TEST(GetCommentsTest, AWholePageAfterACutOneCountsOnce) {
  Rig rig;
  RespondCutBody(rig);
  // The new answer serves the next request. Two requests in the end prove that the first one did
  // get the cut body.
  rig.window.onPendingEvents = [&] { rig.server.RespondBody(kDecemberPath, MonthPageBytes()); };

  EXPECT_EQ(GetComments(rig.window, rig.table, rig.services).kind, MonthOutcome::Kind::PageHad);

  EXPECT_EQ(rig.server.RequestCount(kDecemberPath), 2);
  EXPECT_EQ(UsedSlots(rig.table), (Tally{{U"たろう", 1}, {U"ﾊﾅｺ", 2}}));
}

TEST(GetCommentsTest, ARestartThatGetsThePageCountsTheMonthOnceAndEndsReady) {
  Rig rig;
  rig.server.RespondBody(kDecemberPath, MonthPageBytes());
  rig.server.FailFirst(kDecemberPath, 1);
  rig.window.sortKey = 0;
  rig.window.onPendingEvents = [&] { rig.window.sortKey = 2; };

  EXPECT_EQ(GetComments(rig.window, rig.table, rig.services).kind, MonthOutcome::Kind::PageHad);

  EXPECT_EQ(rig.server.RequestCount(kDecemberPath), 2);
  EXPECT_EQ(UsedSlots(rig.table), (Tally{{U"たろう", 1}, {U"ﾊﾅｺ", 2}}));
  EXPECT_EQ(rig.window.stateHistory,
            (std::vector<Text>{kFetchingText, kFetchFailedText, kFetchingText, kFetchSucceededText,
                               kReadyText, kReadyText}));
  // The sort the user changed during the second try is reset after it.
  EXPECT_EQ(rig.window.sortKey, 1);
  // The failed try does not rebuild the list; only the try that got the page does.
  EXPECT_EQ(rig.window.rebuilds, 1);
  rig.ExpectIdleAndClean();
}

// Within one try an edit changes nothing, but the next try reads the boxes again. The first goes
// to a port that refuses it, so this server sees a single request, and the outcome carries the
// address of the try that worked.
TEST(GetCommentsTest, EveryTryReadsTheBoxesAfresh) {
  Rig rig;
  loopback::RefusingPort refusing;
  rig.server.RespondBody(kDecemberPath, MonthPageBytes());
  rig.window.textBoxes[TextBox::Text1] = FromUtf8(refusing.BaseUrl() + "/cgi-bin/zumie/zumie.cgi");
  // The user corrects the address while the first try fails.
  rig.window.onPendingEvents = [&] {
    rig.window.textBoxes[TextBox::Text1] = FromUtf8(rig.server.CgiAddress());
  };

  const MonthOutcome outcome = GetComments(rig.window, rig.table, rig.services);

  EXPECT_EQ(outcome.kind, MonthOutcome::Kind::PageHad);
  EXPECT_EQ(outcome.address, FromUtf8(rig.server.PageAddress("zumie200512.html")));
  EXPECT_EQ(rig.server.RequestCount(kDecemberPath), 1);
  EXPECT_EQ(UsedSlots(rig.table), (Tally{{U"たろう", 1}, {U"ﾊﾅｺ", 2}}));
}

TEST(GetCommentsTest, NoPageEndsAtTheBoundOrAtOnceOnAFinalAnswerAndSaysWhy) {
  struct Case {
    int status;
    int requests;
  };
  // A 500 may pass, so it is tried again up to the bound; a 404 is final and costs one request.
  for (const Case c : {Case{500, 1 + kMaxRestarts}, Case{404, 1}}) {
    SCOPED_TRACE(c.status);
    Rig rig;
    rig.server.RespondStatus(kDecemberPath, c.status);

    const MonthOutcome outcome = GetComments(rig.window, rig.table, rig.services);

    EXPECT_EQ(outcome.kind, MonthOutcome::Kind::NoPage);
    EXPECT_EQ(outcome.cause, "HTTP " + std::to_string(c.status));
    EXPECT_EQ(outcome.address, FromUtf8(rig.server.PageAddress("zumie200512.html")));
    EXPECT_EQ(rig.server.RequestCount(kDecemberPath), c.requests);
    EXPECT_EQ(rig.table.EntryCount(), 0);
    EXPECT_EQ(rig.window.StatePanel(), kFetchFailedText);
    // One disabling and one enabling, however many tries lie between them.
    EXPECT_EQ(rig.window.buttonHistory, (std::vector<bool>{false, true}));
    rig.ExpectIdleAndClean();
  }
}

TEST(GetCommentsTest, TriesAgainAfterOneTwoAndFourSecondsWhileTheWindowStaysLive) {
  Rig rig;
  rig.server.RespondStatus(kDecemberPath, 503);
  std::vector<std::uint32_t> times;
  rig.window.onPendingEvents = [&] {
    // Notes the clock at the first event round after each new request, so that neighbouring
    // entries differ by the wait between two tries.
    while (static_cast<int>(times.size()) < rig.server.RequestCount(kDecemberPath)) {
      times.push_back(rig.clock.Ticks());
    }
  };
  const int roundsBefore = rig.window.pendingEventRounds;

  EXPECT_EQ(GetComments(rig.window, rig.table, rig.services).kind, MonthOutcome::Kind::NoPage);

  // Must stop the test when it fails, because the loop below reads times[wait + 1].
  ASSERT_EQ(times.size(), 1u + kMaxRestarts);
  for (int wait = 0; wait < kMaxRestarts; ++wait) {
    SCOPED_TRACE(wait);
    const std::uint32_t waited = times[wait + 1] - times[wait];
    EXPECT_GE(waited, static_cast<std::uint32_t>(kRetryWaitsMs[wait]));
    EXPECT_LT(waited, static_cast<std::uint32_t>(kRetryWaitsMs[wait] + 50));
  }
  // The loop compares the waits with these same constants, so it would accept any values; the
  // numbers are pinned here.
  EXPECT_EQ(kRetryWaitsMs[0], 1000);
  EXPECT_EQ(kRetryWaitsMs[1], 2000);
  EXPECT_EQ(kRetryWaitsMs[2], 4000);
  // Events are processed each millisecond of the waits.
  EXPECT_GT(rig.window.pendingEventRounds - roundsBefore, 7000);
}

// The server's Retry-After lengthens a wait up to a minute; a longer one ends the month, named.
TEST(GetCommentsTest, HonoursTheServersRetryAfterUpToAMinute) {
  Rig rig;
  rig.server.RespondStatus(kDecemberPath, 503, "Retry-After: 3");
  std::vector<std::uint32_t> times;
  rig.window.onPendingEvents = [&] {
    while (static_cast<int>(times.size()) < rig.server.RequestCount(kDecemberPath)) {
      times.push_back(rig.clock.Ticks());
    }
  };

  GetComments(rig.window, rig.table, rig.services);

  ASSERT_EQ(times.size(), 1u + kMaxRestarts);
  for (int wait = 0; wait < kMaxRestarts; ++wait) {
    SCOPED_TRACE(wait);
    // The longer of the two waits wins: 1000 and 2000 become 3000, and 4000 stays.
    const std::uint32_t expected = std::max(kRetryWaitsMs[wait], 3000);
    EXPECT_GE(times[wait + 1] - times[wait], expected);
    EXPECT_LT(times[wait + 1] - times[wait], expected + 50);
  }

  // A count too large to hold is said as such, not as the largest number of seconds.
  const struct {
    const char* asked;
    const char* cause;
  } longerWaits[] = {
      {"61", "HTTP 503; the server asks to wait 61 s before another try, longer than 60 s"},
      {"99999999999999999999",
       "HTTP 503; the server asks for a wait too long to count before another try, longer than "
       "60 s"},
  };
  // 61 is one second past the limit, and twenty nines exceed what 64 bits can hold. Neither is
  // shortened to 60: the action ends after one request, without waiting, and names the reason in
  // its cause.
  for (const auto& wait : longerWaits) {
    SCOPED_TRACE(wait.asked);
    Rig longer;
    longer.server.RespondStatus(kDecemberPath, 503, std::string("Retry-After: ") + wait.asked);
    const MonthOutcome outcome = GetComments(longer.window, longer.table, longer.services);
    EXPECT_EQ(outcome.kind, MonthOutcome::Kind::NoPage);
    EXPECT_EQ(outcome.cause, wait.cause);
    EXPECT_EQ(longer.server.RequestCount(kDecemberPath), 1);
    EXPECT_LT(longer.clock.Ticks(), 100u);
  }
}

TEST(GetCommentsTest, AWindowClosedDuringTheWaitEndsItAtOnce) {
  Rig rig;
  rig.server.RespondStatus(kDecemberPath, 503);
  rig.window.onPendingEvents = [&] {
    // Passing 10 ms after the single request puts the throw inside the first wait, which would
    // otherwise last 1000 ms. A clock still under 20 then shows that the rest of it was skipped.
    if (rig.server.RequestCount(kDecemberPath) == 1 && rig.clock.Ticks() > 10) {
      throw ShutdownRequested{};
    }
  };

  EXPECT_THROW(GetComments(rig.window, rig.table, rig.services), ShutdownRequested);

  EXPECT_LT(rig.clock.Ticks(), 20u);
  EXPECT_EQ(rig.server.RequestCount(kDecemberPath), 1);
}

TEST(GetCommentsTest, ServerNotFoundPageWarnsAndIsStillScanned) {
  Rig rig;
  rig.server.RespondBody(
      kDecemberPath,
      testing::ReadBytes(std::filesystem::path(ZUMIE_TEST_DATA_DIR) / "server_not_found.html"));
  EXPECT_EQ(GetComments(rig.window, rig.table, rig.services).kind,
            MonthOutcome::Kind::ServerNotFound);

  ASSERT_EQ(rig.window.messages.size(), 1u);
  EXPECT_EQ(rig.window.messages[0].text,
            U"サーバーが見つからないか、DNS エラーです。\r\n"
            U"ファイアーウォール等は通すように設定してください。");
  EXPECT_EQ(rig.window.messages[0].icon, MessageIcon::None);
  EXPECT_EQ(rig.window.messages[0].title, std::nullopt);
  // The page arrives as a normal answer, so the success text comes first and the failure text
  // follows once the content has been recognised.
  EXPECT_EQ(rig.window.stateHistory, (std::vector<Text>{kFetchingText, kFetchSucceededText,
                                                        kFetchFailedText, kReadyText, kReadyText}));
  EXPECT_EQ(rig.window.rebuilds, 1);
  rig.ExpectIdleAndClean();
}

TEST(GetCommentsTest, AFailureEndsTheActionQuietlyAndReturnsItsMessage) {
  Rig rig;
  rig.server.RespondBody(kDecemberPath, MonthPageBytes());
  // The rebuild comes after the counts have reached the table and before the ready text. The throw
  // therefore leaves two entries in the table and the success text on the panel, while the buttons
  // are still enabled again.
  rig.window.onRebuild = [] { throw std::runtime_error("list refresh failed"); };

  const MonthOutcome outcome = GetComments(rig.window, rig.table, rig.services);

  EXPECT_EQ(outcome.kind, MonthOutcome::Kind::Error);
  EXPECT_EQ(outcome.cause, "list refresh failed");
  EXPECT_EQ(rig.window.StatePanel(), kFetchSucceededText);
  EXPECT_TRUE(rig.window.messages.empty());
  EXPECT_EQ(rig.table.EntryCount(), 2);
  rig.ExpectIdleAndClean();
}

// Unlike the runtime_error above, which becomes an Error outcome, ShutdownRequested passes through
// to the caller, and the table and the list stay untouched.
TEST(GetCommentsTest, AClosedWindowUnwindsTheAction) {
  Rig rig;
  rig.server.RespondBody(kDecemberPath, MonthPageBytes());
  rig.window.onPendingEvents = [] { throw ShutdownRequested{}; };

  EXPECT_THROW(GetComments(rig.window, rig.table, rig.services), ShutdownRequested);

  EXPECT_EQ(rig.table.EntryCount(), 0);
  EXPECT_EQ(rig.window.rebuilds, 0);
}

}  // namespace
}  // namespace zumie
