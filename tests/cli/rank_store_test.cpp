// zumie-rank in a child process with a month store: killed (SIGKILL) at any moment of a run that
// stores its months, it leaves every month file as it was or whole and new; a file cut short or
// with a byte changed is told of, fetched again and never counted.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/charset.h"
#include "loopback/loopback_server.h"
#include "store/month_file.h"
#include "tally/scan_page.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using loopback::LoopbackServer;
using testing::ReadBytes;
using testing::ScopedTempDir;

const char* const kMonths[] = {"2005/10", "2005/11", "2005/12"};

// A month page of many comments, so that its store write takes a while.
std::string MonthPage(const Text& month, int comments) {
  Text page = U"<h2>" + month + U"/01</h2>\r\n" + Text(kListMarker);
  for (int i = 0; i < comments; ++i) {
    if (i > 0) page += U"<LI>";
    page += U"name" + DecimalText(i % 5000) + U" " + month + U"/01 12:00<BR>はい\r\n";
  }
  return EncodeText(page + U"</Font></ul>\r\n", Charset::EucJpMs);
}

class RankStoreTest : public ::testing::Test {
 protected:
  RankStoreTest() {
    for (const char* month : kMonths) {
      std::string name = month;
      name.erase(4, 1);
      std::ofstream(pages_.Path() / ("zumie" + name + ".html"), std::ios::binary)
          << MonthPage(FromUtf8(month), 60000);
    }
  }

  // Starts zumie-rank over the three months with the store, its output and errors into files.
  // Everything is made before the fork: the child only calls dup2, execv and _exit.
  pid_t Start(const std::vector<std::string>& more) {
    std::vector<std::string> arguments = {
        "--url",   server_.CgiAddress(),  "--from", kMonths[0], "--to", kMonths[2], "--pause", "0",
        "--store", store_.Path().string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    std::vector<char*> argv = {const_cast<char*>(ZUMIE_RANK_PROGRAM)};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int out =
        open((logs_.Path() / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err =
        open((logs_.Path() / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = fork();
    if (pid == 0) {
      if (dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(120);
      execv(ZUMIE_RANK_PROGRAM, argv.data());
      _exit(121);
    }
    close(out);
    close(err);
    return pid;
  }

  int RunToEnd(const std::vector<std::string>& more) {
    const std::optional<int> status =
        testing::WaitForChild(Start(more), Clock::now() + std::chrono::seconds(120));
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  }

  // The month files under the store.
  std::vector<fs::path> MonthFiles() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(store_.Path())) {
      if (entry.path().extension() == ".month") files.push_back(entry.path());
    }
    return files;
  }

  ScopedTempDir pages_, store_, logs_;
  LoopbackServer server_{pages_.Path()};
};

TEST_F(RankStoreTest, AKillAtAnyMomentLeavesEveryMonthFileAsItWasOrWholeAndNew) {
  const auto start = Clock::now();
  ASSERT_EQ(RunToEnd({}), 0) << ReadBytes(logs_.Path() / "err");
  const auto runTime = Clock::now() - start;
  const std::string ranking = ReadBytes(logs_.Path() / "out");
  ASSERT_EQ(MonthFiles().size(), 3u);

  constexpr int kKills = 24;
  for (int k = 0; k < kKills; ++k) {
    std::vector<std::string> before;
    for (const fs::path& file : MonthFiles()) before.push_back(ReadBytes(file));
    const pid_t child = Start({"--refresh"});
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(runTime * k / kKills);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::vector<fs::path> files = MonthFiles();
    ASSERT_EQ(files.size(), 3u) << "kill " << k;
    for (const fs::path& file : files) {
      const std::string bytes = ReadBytes(file);
      if (std::find(before.begin(), before.end(), bytes) != before.end()) continue;
      const MonthFileRead read = ReadMonthFile(file, nullptr);
      ASSERT_TRUE(read.month) << "kill " << k << ": " << file << ": " << read.problem;
      EXPECT_EQ(read.month->comments, 60000u);
    }
  }
  // After all that, the store ranks as before, offline.
  ASSERT_EQ(RunToEnd({"--offline"}), 0) << ReadBytes(logs_.Path() / "err");
  EXPECT_EQ(ReadBytes(logs_.Path() / "out"), ranking);
}

TEST_F(RankStoreTest, ACutOrChangedFileIsToldAndFetchedAgainNeverCounted) {
  ASSERT_EQ(RunToEnd({}), 0);
  const std::string ranking = ReadBytes(logs_.Path() / "out");
  std::vector<fs::path> files = MonthFiles();
  ASSERT_EQ(files.size(), 3u);
  std::sort(files.begin(), files.end());
  // The first cut in half, the second with a name's byte changed, so that it would count another
  // name were it read.
  const std::string first = ReadBytes(files[0]);
  std::ofstream(files[0], std::ios::binary | std::ios::trunc) << first.substr(0, first.size() / 2);
  std::string second = ReadBytes(files[1]);
  second[second.find("\tname1")] ^= 0x02;
  std::ofstream(files[1], std::ios::binary | std::ios::trunc) << second;

  EXPECT_EQ(RunToEnd({}), 0);
  EXPECT_EQ(ReadBytes(logs_.Path() / "out"), ranking);
  const std::string errors = ReadBytes(logs_.Path() / "err");
  EXPECT_THAT(errors, ::testing::HasSubstr("2005/10: "));
  EXPECT_THAT(errors, ::testing::HasSubstr("2005/11: "));
  EXPECT_THAT(errors, ::testing::Not(::testing::HasSubstr("2005/12: ")));
  // Stored whole again.
  for (const fs::path& file : files) EXPECT_TRUE(ReadMonthFile(file, nullptr).month) << file;
}

}  // namespace
}  // namespace zumie
