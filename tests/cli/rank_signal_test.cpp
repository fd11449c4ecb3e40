// zumie-rank stopped by a signal in the middle of a real download, in a child process: it ends the
// transfer, leaves nothing in its temporary folder, leaves the output file as it was and exits 128
// + N.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "loopback/loopback_server.h"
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

// Starts the program with TMPDIR set and its standard error into a file.
pid_t Start(const std::vector<std::string>& arguments, const fs::path& tmpdir,
            const fs::path& errors) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("TMPDIR", tmpdir.c_str(), 1);
  if (!freopen(errors.c_str(), "w", stderr)) _exit(120);
  std::vector<char*> argv = {const_cast<char*>(ZUMIE_RANK_PROGRAM)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.data()));
  argv.push_back(nullptr);
  execv(ZUMIE_RANK_PROGRAM, argv.data());
  _exit(121);
}

class RankSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(RankSignalTest, StopsTheDownloadAndExitsWithTheSignal) {
  const int signal = GetParam();
  LoopbackServer server;
  server.RespondTrickle(LoopbackServer::PagePath(testing::kFaultPage),
                        testing::kTrickleBytesPerSecond);
  ScopedTempDir tmpdir;
  ScopedTempDir user;
  const fs::path output = user.Path() / "keep.csv";
  WriteBytes(output, kOldRanking);
  const fs::path errors = user.Path() / "errors.txt";

  const pid_t child =
      Start({"--url", server.CgiAddress(), "--month", "2005/12", "--output", output.string()},
            tmpdir.Path(), errors);
  ASSERT_GT(child, 0);
  const bool underWay = DownloadUnderWay(server, LoopbackServer::PagePath(testing::kFaultPage),
                                         Clock::now() + std::chrono::seconds(10));
  kill(child, signal);
  const std::optional<int> status =
      testing::WaitForChild(child, Clock::now() + std::chrono::seconds(10));

  ASSERT_TRUE(underWay);
  ASSERT_TRUE(status.has_value()) << "the program did not stop";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 128 + signal);
  EXPECT_THAT(ReadBytes(errors),
              ::testing::HasSubstr("stopped by signal " + std::to_string(signal)));
  EXPECT_TRUE(Entries(tmpdir.Path()).empty());
  EXPECT_EQ(ReadBytes(output), kOldRanking);
  EXPECT_EQ(Entries(user.Path()).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Signals, RankSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace zumie
