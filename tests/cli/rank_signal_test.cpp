// zumie-rank in a child process. Stopped by a signal in the middle of a real download or while it
// writes the report, it ends the transfer, leaves nothing in its temporary folder nor beside the
// output file, leaves the output file as it was and exits 128 + N. Its own descriptors, as
// /dev/stdout, are written in place.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "common/charset.h"
#include "loopback/loopback_server.h"
#include "tally/scan_page.h"
#include "tests/cli/download_under_way.h"
#include "tests/support/child_process.h"
#include "tests/support/download_faults.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using loopback::LoopbackServer;
using testing::DownloadUnderWay;
using testing::Entries;
using testing::ReadBytes;
using testing::ScopedTempDir;
using testing::WriteBytes;

constexpr char kOldRanking[] = "old,9,2004/01\r\n";

// Starts the program with TMPDIR and the other variables set, its standard error into a file and,
// when given, its standard output appended to a file. Everything is made before the fork: the
// loopback server's threads may hold the allocator's lock at that moment, so the child only
// calls what is safe after a fork in a threaded process (dup2, execve, _exit).
pid_t Start(const std::vector<std::string>& arguments, const fs::path& tmpdir,
            const fs::path& errors, const std::optional<fs::path>& appendedOutput = std::nullopt,
            const std::vector<std::pair<std::string, std::string>>& variables = {}) {
  std::vector<std::pair<std::string, std::string>> set = {{"TMPDIR", tmpdir.string()}};
  set.insert(set.end(), variables.begin(), variables.end());
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view entry(*variable);
    const auto replaced = [&](const auto& pair) { return entry.starts_with(pair.first + "="); };
    if (std::none_of(set.begin(), set.end(), replaced)) environment.emplace_back(entry);
  }
  for (const auto& [name, value] : set) environment.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<char*> argv = {const_cast<char*>(ZUMIE_RANK_PROGRAM)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.data()));
  argv.push_back(nullptr);

  const int errorFd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (errorFd < 0) return -1;
  const int outputFd = appendedOutput ? open(appendedOutput->c_str(),
                                             O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)
                                      : -1;
  if (appendedOutput && outputFd < 0) {
    close(errorFd);
    return -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (dup2(errorFd, STDERR_FILENO) < 0) _exit(120);
    if (outputFd >= 0 && dup2(outputFd, STDOUT_FILENO) < 0) _exit(122);
    execve(ZUMIE_RANK_PROGRAM, argv.data(), envp.data());
    _exit(121);
  }
  close(errorFd);
  if (outputFd >= 0) close(outputFd);
  return pid;
}

// How many runs may end by themselves before the signal comes. The report of a million names is
// written in about a tenth of a second, and a loaded machine can hold this process back longer
// between seeing it begin and sending the signal: the run then ends whole, with status 0, and is
// tried again. A program that never stops on the signal fails every try.
constexpr int kTries = 5;

// Runs zumie-rank for 2005/12 with --output over an older ranking and sends it the signal once
// `underWay` says, within its deadline, that the moment has come (it is handed the output's
// folder). The run exits 128 + N and says so, and leaves the output as it was, with nothing beside
// it or in its temporary folder.
void ExpectStoppedBy(int signal, const LoopbackServer& server,
                     const std::function<bool(const fs::path&, Clock::time_point)>& underWay) {
  for (int run = 1;; ++run) {
    ScopedTempDir tmpdir;
    ScopedTempDir user;
    ScopedTempDir logs;
    const fs::path output = user.Path() / "keep.csv";
    WriteBytes(output, kOldRanking);
    const fs::path errors = logs.Path() / "errors.txt";

    const pid_t child =
        Start({"--url", server.CgiAddress(), "--month", "2005/12", "--output", output.string()},
              tmpdir.Path(), errors);
    ASSERT_GT(child, 0);
    const bool reached = underWay(user.Path(), Clock::now() + std::chrono::seconds(60));
    kill(child, signal);
    const std::optional<int> status =
        testing::WaitForChild(child, Clock::now() + std::chrono::seconds(60));

    ASSERT_TRUE(reached);
    ASSERT_TRUE(status.has_value()) << "the program did not stop";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    if (WEXITSTATUS(*status) == 0 && run < kTries) {
      std::cerr << "run " << run << " ended before the signal came; running again\n";
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(*status), 128 + signal) << "in each of " << run << " runs";
    EXPECT_THAT(ReadBytes(errors),
                ::testing::HasSubstr("stopped by signal " + std::to_string(signal)));
    EXPECT_TRUE(Entries(tmpdir.Path()).empty());
    // Compared whole, not printed: a replaced output may hold a million lines.
    EXPECT_TRUE(ReadBytes(output) == kOldRanking);
    EXPECT_EQ(Entries(user.Path()), std::vector<std::string>{"keep.csv"});
    return;
  }
}

// The page of 2005/12 with this many commenters, each commenting once.
std::string PageOfCommenters(int count) {
  Text page = U"<h2>2005/12/01</h2>" + Text(kListMarker);
  for (int i = 0; i < count; ++i) {
    // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on a literal + a temporary string.
    page += U'n';
    page += DecimalText(i);
    page += U" 2005/12/01 21:15<BR>やあ<LI>";
  }
  return EncodeText(page, Charset::EucJpMs);
}

// Whether the hidden temporary file beside the output has received bytes within the deadline:
// the report is being written.
bool ReportUnderWay(const fs::path& folder, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      if (entry.path().filename().string().starts_with(".keep.csv.") &&
          fs::file_size(entry.path(), error) > 0) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class RankSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(RankSignalTest, StopsTheDownloadAndExitsWithTheSignal) {
  LoopbackServer server;
  const std::string path = LoopbackServer::PagePath(testing::kFaultPage);
  server.RespondTrickle(path, testing::kTrickleBytesPerSecond);
  ExpectStoppedBy(GetParam(), server, [&](const fs::path&, Clock::time_point deadline) {
    return DownloadUnderWay(server, path, deadline);
  });
}

TEST_P(RankSignalTest, StopsTheReportRemovesItsFileAndKeepsTheOutput) {
  LoopbackServer server;
  server.RespondBody(LoopbackServer::PagePath(testing::kFaultPage), PageOfCommenters(1'000'000));
  ExpectStoppedBy(GetParam(), server, ReportUnderWay);
}

INSTANTIATE_TEST_SUITE_P(Signals, RankSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// `{ echo BEFORE; zumie-rank --output /dev/stdout; echo AFTER; } >> log.txt` keeps every line.
TEST(RankDescriptorTest, StandardOutputNamedAsAFileIsWrittenWhereItStands) {
  LoopbackServer server;
  ScopedTempDir folder;
  const fs::path log = folder.Path() / "log.txt";
  WriteBytes(log, "BEFORE\n");
  const fs::path errors = folder.Path() / "errors.txt";

  const pid_t child = Start({"--url", server.CgiAddress(), "--month", "2005/12", "--format", "csv",
                             "--output", "/dev/stdout"},
                            folder.Path(), errors, log);
  ASSERT_GT(child, 0);
  const std::optional<int> status =
      testing::WaitForChild(child, Clock::now() + std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0) << ReadBytes(errors);
  std::ofstream(log, std::ios::app) << "AFTER\n";

  const std::string written = ReadBytes(log);
  EXPECT_TRUE(written.starts_with("BEFORE\n")) << written;
  EXPECT_TRUE(written.ends_with(",2005/12\r\nAFTER\n")) << written;
  EXPECT_GT(written.size(), std::string("BEFORE\nAFTER\n").size() + 20);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log)));
  EXPECT_EQ(Entries(folder.Path()).size(), 2u);
}

// Under a locale whose character set holds no Japanese (ISO-8859-1, made for the test with
// localedef), the names come out as "?" in the locale's encoding, and standard error says so once,
// with the count and the way out; --encoding utf-8 writes them whole.
TEST(RankLocaleTest, NamesTheLocaleCannotHoldAreCountedOnceAndUtf8WritesThem) {
  ScopedTempDir folder;
  const fs::path locales = folder.Path() / "locales";
  fs::create_directory(locales);
  const std::string make = "localedef -i en_US -f ISO-8859-1 " +
                           (locales / "en_US.ISO-8859-1").string() + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0 && !fs::exists(locales / "en_US.ISO-8859-1")) {
    GTEST_SKIP() << "localedef cannot make en_US.ISO-8859-1 (the locales package)";
  }
  LoopbackServer server;
  const fs::path errors = folder.Path() / "errors.txt";
  const auto rank = [&](const std::string& encoding) {
    const fs::path out = folder.Path() / ("out-" + encoding + ".csv");
    WriteBytes(out, "");
    const pid_t child = Start({"--url", server.CgiAddress(), "--month", "2004/12", "--format",
                               "csv", "--encoding", encoding},
                              folder.Path(), errors, out,
                              {{"LOCPATH", locales.string()},
                               {"LC_ALL", "en_US.ISO-8859-1"},
                               // glibc keeps the LOCPATH list it splits for good, which the leak
                               // checker of the sanitizer build would report as the program's.
                               {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}});
    const std::optional<int> status =
        testing::WaitForChild(child, Clock::now() + std::chrono::seconds(30));
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << ReadBytes(errors);
    return ReadBytes(out);
  };

  EXPECT_EQ(rank("locale"),
            "???,2,2004/12\r\n??,2,2004/12\r\n???,1,2004/12\r\n??,1,2004/12\r\n???,1,2004/12\r\n"
            "???,1,2004/12\r\n");
  EXPECT_EQ(ReadBytes(errors),
            "zumie-rank: 6 names hold characters that --encoding locale cannot write; each shows "
            "as \"?\". --encoding utf-8 writes every name\n");
  EXPECT_EQ(rank("utf-8"),
            "たろう,2,2004/12\r\nﾐｹ,2,2004/12\r\nゆき①,1,2004/12\r\nポチ,1,2004/12\r\n"
            "ＡＢＣ,1,2004/12\r\nこはる,1,2004/12\r\n");
  EXPECT_EQ(ReadBytes(errors), "");
}

}  // namespace
}  // namespace zumie
