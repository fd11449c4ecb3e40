// zumie-rank against every fault of the server and the output file: the exit status, what standard
// error says, that nothing is left in the temporary folder, and the output file's
// bytes, mode and kind afterwards.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/actions/get_comments.h"
#include "app/cli/rank_command.h"
#include "app/cli/text_output.h"
#include "common/address_text.h"
#include "common/charset.h"
#include "loopback/loopback_server.h"
#include "tally/scan_page.h"
#include "tests/cli/rank_run.h"
#include "tests/support/download_faults.h"
#include "tests/support/file_faults.h"
#include "tests/support/files.h"
#include "tests/support/retry_waits.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;
using loopback::LoopbackServer;
using loopback::RefusingPort;
using testing::DownloadFault;
using testing::Entries;
using ::testing::HasSubstr;
using testing::kFaultPage;
using testing::RankRun;
using testing::ReadBytes;
using testing::ScopedTempDir;
using testing::WriteBytes;

constexpr char kOldRanking[] = "old,9,2004/01\r\n";

// Points TMPDIR at a folder of its own for its lifetime, so that what a run leaves there shows.
class ScopedTmpdir {
 public:
  explicit ScopedTmpdir(const fs::path& folder) {
    if (const char* old = getenv("TMPDIR")) previous_ = old;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~ScopedTmpdir() {
    if (previous_) {
      setenv("TMPDIR", previous_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  ScopedTmpdir(const ScopedTmpdir&) = delete;
  ScopedTmpdir& operator=(const ScopedTmpdir&) = delete;

 private:
  std::optional<std::string> previous_;
};

// The diary CGI whose page for 2005/12 is pageAddress.
std::string CgiFor(const std::string& pageAddress) {
  const std::string page = "200512.html";
  return pageAddress.substr(0, pageAddress.size() - page.size()) + ".cgi";
}

fs::perms Mode(const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; }

// A run of zumie-rank with its own temporary folder and an output file of the user's, 0600, that
// holds an older ranking.
class RankFaultTest : public ::testing::Test {
 protected:
  RankFaultTest() {
    WriteBytes(Output(), kOldRanking);
    fs::permissions(Output(), fs::perms::owner_read | fs::perms::owner_write);
  }

  RankRun Run(const std::vector<std::string>& arguments) {
    return testing::RunRankCaptured(arguments);
  }

  fs::path Output() const { return userFolder.Path() / "keep.csv"; }

  void ExpectOutputKept() {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Output())));
    EXPECT_EQ(ReadBytes(Output()), kOldRanking);
    EXPECT_EQ(Mode(Output()), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Entries(userFolder.Path()), std::vector<std::string>{"keep.csv"});
  }

  LoopbackServer server;
  RefusingPort refusing;
  ScopedTempDir userFolder;
  ScopedTempDir temporary;
  ScopedTmpdir tmpdir{temporary.Path()};
};

class RankDownloadFaultTest : public RankFaultTest,
                              public ::testing::WithParamInterface<DownloadFault> {};

TEST_P(RankDownloadFaultTest, FailsTheMonthWithItsCauseAndKeepsTheOutput) {
  if (const auto why = testing::WhyNotTriedHere(GetParam())) GTEST_SKIP() << *why;
  const DownloadFault& fault = GetParam();
  const std::string address = fault.arrange(server, refusing);

  InstantTickClock clock;
  const RankRun run = testing::RunRankCaptured({"--url", CgiFor(address), "--month", "2005/12",
                                                "--timeout", "3", "--output", Output().string()},
                                               clock);

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  const char* cause = fault.causeWithTimeoutOnly ? fault.causeWithTimeoutOnly : fault.cause;
  const testing::RetryPlan plan = testing::RetryPlanOf(fault);
  EXPECT_THAT(run.errors, HasSubstr("zumie-rank: 2005/12: "));
  EXPECT_THAT(run.errors, HasSubstr(cause)) << run.errors;
  EXPECT_THAT(run.errors, HasSubstr(plan.causeAdded));
  EXPECT_THAT(run.errors, HasSubstr(" for " + HidePassword(address) + "\n"));
  if (fault.secret) {
    EXPECT_THAT(run.errors, ::testing::Not(HasSubstr(fault.secret)));
  }
  EXPECT_THAT(run.errors, HasSubstr("keep.csv is left as it was"));
  EXPECT_EQ(server.RequestCount(LoopbackServer::PagePath(kFaultPage)),
            plan.fetches * fault.requestsPerDownload);
  EXPECT_GE(clock.Ticks(), plan.waitedMs);
  EXPECT_LT(clock.Ticks(), plan.waitedMs + 50);
  EXPECT_TRUE(Entries(temporary.Path()).empty());
  ExpectOutputKept();
}

INSTANTIATE_TEST_SUITE_P(Faults, RankDownloadFaultTest,
                         ::testing::ValuesIn(testing::DownloadFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RankFaultTest, APasswordInTheAddressIsNeverShown) {
  const std::string cgi = testing::WithPassword(refusing.BaseUrl() + "/cgi-bin/zumie/zumie.cgi");
  const RankRun failed = Run({"--url", cgi, "--month", "2005/12", "--output", Output().string()});
  EXPECT_EQ(failed.status, 1);
  EXPECT_THAT(failed.errors, HasSubstr(" for http://bob:***@127.0.0.1:")) << failed.errors;
  EXPECT_THAT(failed.errors, ::testing::Not(HasSubstr("s3cr3t")));
  ExpectOutputKept();

  const RankRun refused = Run({"--url", "ftp://bob:s3cr3t@host/zumie.cgi", "--month", "2005/12"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_THAT(refused.errors, HasSubstr("ftp://bob:***@host/zumie.cgi"));
  EXPECT_THAT(refused.errors, ::testing::Not(HasSubstr("s3cr3t")));
}

// The address's user and password reach its own server as Basic authentication.
TEST_F(RankFaultTest, ThePasswordOfTheAddressIsSentAsBasicAuthentication) {
  const std::string path = LoopbackServer::PagePath(kFaultPage);
  server.RespondAuthorized(path, testing::kBasicAuthorization, testing::SampleBytes(kFaultPage));
  const RankRun run = Run({"--url", testing::WithPassword(server.CgiAddress()), "--month",
                           "2005/12", "--output", Output().string()});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_NE(ReadBytes(Output()), kOldRanking);
  EXPECT_EQ(Entries(userFolder.Path()), std::vector<std::string>{"keep.csv"});
  EXPECT_EQ(server.RequestCount(path), 1);
}

// A busy server that asks for more than a minute ends the month at once, its wait named.
TEST_F(RankFaultTest, ARetryAfterLongerThanAMinuteEndsTheMonthWithTheWaitNamed) {
  const std::string path = LoopbackServer::PagePath(kFaultPage);
  server.RespondStatus(path, 503, "Retry-After: 3600");
  const RankRun run =
      Run({"--url", server.CgiAddress(), "--month", "2005/12", "--output", Output().string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors,
              HasSubstr("zumie-rank: 2005/12: HTTP 503; the server asks to wait 3600 s before "
                        "another try, longer than 60 s for " +
                        server.PageAddress(kFaultPage) + "\n"));
  EXPECT_EQ(server.RequestCount(path), 1);
  ExpectOutputKept();
}

TEST_F(RankFaultTest, TheQueryAndFragmentOfTheAddressAreDropped) {
  const RankRun run = Run(
      {"--url", server.CgiAddress() + "?mode=past#top", "--month", "2005/12", "--format", "csv"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.out, "");
  EXPECT_EQ(server.RequestCount(LoopbackServer::PagePath(kFaultPage)), 1);
}

// The page goes from the socket to the ranking without touching the disk, so a temporary folder
// that cannot be used changes nothing.
TEST_F(RankFaultTest, ATemporaryFolderThatCannotBeUsedIsNotNeeded) {
  ScopedTmpdir unusable(temporary.Path() / "missing");
  const RankRun run = Run({"--url", server.CgiAddress(), "--month", "2005/12", "--format", "csv",
                           "--output", Output().string()});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(ReadBytes(Output()), kOldRanking);
  EXPECT_TRUE(Entries(temporary.Path()).empty());
}

TEST_F(RankFaultTest, AnOutputThatCannotBeWrittenIsFoundBeforeAnyFetch) {
  const RankRun run = Run({"--url", server.CgiAddress(), "--from", "2004/09", "--to", "2004/12",
                           "--output", (userFolder.Path() / "missing" / "out.csv").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, HasSubstr("zumie-rank: cannot write "));
  EXPECT_THAT(run.errors, HasSubstr("missing/out.csv"));
  EXPECT_EQ(server.RequestCount(LoopbackServer::PagePath("zumie200409.html")), 0);
}

TEST_F(RankFaultTest, PartialWritesTheMonthsThatCameAndTheStatusStaysOne) {
  server.RespondStatus(LoopbackServer::PagePath("zumie200410.html"), 404);
  const std::vector<std::string> range = {
      "--url",   server.CgiAddress(), "--from", "2004/09",  "--to",           "2004/11",
      "--first", "--format",          "csv",    "--output", Output().string()};
  const RankRun kept = Run(range);
  EXPECT_EQ(kept.status, 1);
  ExpectOutputKept();

  std::vector<std::string> partial = range;
  partial.push_back("--partial");
  const RankRun written = Run(partial);
  EXPECT_EQ(written.status, 1);
  EXPECT_THAT(written.errors, HasSubstr("could not fetch 2004/10"));
  EXPECT_EQ(ReadBytes(Output()),
            "たろう,1,2004/09\r\nﾐｹ,1,2004/09\r\nポチ,1,2004/09\r\nゆき①,2,2004/11\r\n"
            "山田花子,1,2004/11\r\n");
  // The user's file keeps its mode through the replacement.
  EXPECT_EQ(Mode(Output()), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(RankFaultTest, DevicesAreWrittenInPlace) {
  const RankRun full =
      Run({"--url", server.CgiAddress(), "--month", "2005/12", "--output", "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_THAT(full.errors, HasSubstr("cannot write /dev/full"));
  EXPECT_THAT(full.errors, HasSubstr("No space left on device"));

  const RankRun null =
      Run({"--url", server.CgiAddress(), "--month", "2005/12", "--output", "/dev/null"});
  EXPECT_EQ(null.status, 0);
  EXPECT_EQ(null.errors, "");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(RankFaultTest, StandardOutputThatRefusesTheRankingIsNamedWithTheCause) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  ByteStreamOutput out(full, false);
  testing::CapturedOutput errors;
  InstantTickClock clock;
  const int status =
      testing::RunRankOn({"--url", server.CgiAddress(), "--month", "2005/12"}, out, errors, clock);
  close(full);
  EXPECT_EQ(status, 1);
  EXPECT_THAT(errors.Utf8(),
              HasSubstr("zumie-rank: cannot write standard output: No space left on device"));
}

TEST_F(RankFaultTest, LimitsComeFromTheOptions) {
  const std::string path = LoopbackServer::PagePath(kFaultPage);
  server.RespondGzipBomb(path, std::uint64_t{2} << 20);
  const RankRun bomb =
      Run({"--url", server.CgiAddress(), "--month", "2005/12", "--max-page-mb", "1"});
  EXPECT_EQ(bomb.status, 1);
  EXPECT_THAT(bomb.errors, HasSubstr("larger than the limit of 1 MiB"));
  EXPECT_EQ(server.RequestCount(path), 1);

  // Two bytes a second pass the low-speed bar, so only the time limit stops them.
  server.RespondTrickle(path, 2);
  const RankRun trickle =
      Run({"--url", server.CgiAddress(), "--month", "2005/12", "--timeout", "1"});
  EXPECT_EQ(trickle.status, 1);
  EXPECT_THAT(trickle.errors, HasSubstr("the download timed out after 1000 ms"));
  EXPECT_TRUE(Entries(temporary.Path()).empty());
}

TEST_F(RankFaultTest, ControlCharactersInNamesNeverReachTheTerminalRaw) {
  const Text month = U"2005/12";
  // A name that would retitle the terminal, one that would turn it red, one with a line feed,
  // one with DEL.
  const Text names[] = {U"a\x1b]0;x\x07z", U"b\x1b[31mc", U"d\ne", U"f\x7fg"};
  Text page = U"<h2>2005/12/01</h2>" + Text(kListMarker);
  for (const Text& name : names) page += name + U" " + month + U"/01 21:15<BR>やあ<LI>";
  server.RespondBody(LoopbackServer::PagePath(kFaultPage), EncodeText(page, Charset::EucJpMs));
  const auto rank = [&](const char* format) {
    return Run({"--url", server.CgiAddress(), "--month", "2005/12", "--format", format}).out;
  };

  EXPECT_EQ(rank("text"),
            "順位  名前      回数  日付\n"
            "   1  a�]0;x�z     1  2005/12\n"
            "   1  b�[31mc      1  2005/12\n"
            "   1  d�e          1  2005/12\n"
            "   1  f�g          1  2005/12\n");
  EXPECT_EQ(rank("tsv"),
            "順位\t名前\t回数\t日付\n1\ta�]0;x�z\t1\t2005/12\n1\tb�[31mc\t1\t2005/12\n"
            "1\td�e\t1\t2005/12\n1\tf�g\t1\t2005/12\n");
  EXPECT_EQ(rank("csv"),
            "a\x1b]0;x\x07z,1,2005/12\r\nb\x1b[31mc,1,2005/12\r\n\"d\ne\",1,2005/"
            "12\r\nf\x7fg,1,2005/12\r\n");
  EXPECT_THAT(rank("json"), HasSubstr("\"name\": \"a\\u001b]0;x\\u0007z\""));
  EXPECT_THAT(rank("json"), HasSubstr("\"name\": \"d\\u000ae\""));
  EXPECT_THAT(rank("json"), HasSubstr("\"name\": \"f\\u007fg\""));
}

}  // namespace
}  // namespace zumie
