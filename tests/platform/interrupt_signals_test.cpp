// The second interrupt signal ends the process, but removes the files held for it first.

#include "platform/interrupt_signals.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "platform/removed_on_interrupt.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;

// The parameter is the number of the signal to raise.
class SecondSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(SecondSignalTest, EndsTheProcessAfterRemovingTheHeldFiles) {
  testing::ScopedTempDir folder;
  const fs::path held = folder.Path() / ".out.csv.held";
  const fs::path released = folder.Path() / ".out.csv.released";
  const fs::path other = folder.Path() / "other.csv";
  for (const fs::path& path : {held, released, other}) testing::WriteBytes(path, "x");

  // The signal is meant to kill the process, so a child takes it and the test reads how it ended.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CatchInterruptSignals();
    { RemovedOnInterrupt done(released); }
    // Still alive at the second raise, so its file must go; the guard for released has already
    // ended, so that file must stay.
    RemovedOnInterrupt removal(held);
    std::raise(GetParam());
    // The first signal must only be recorded. Exit code 1 means it was not, and 2 that the second
    // one did not end the process; _exit skips the destructors, which would remove the parent's
    // folder.
    if (CaughtInterruptSignal() != GetParam()) _exit(1);
    std::raise(GetParam());
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);

  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), GetParam());
  EXPECT_FALSE(fs::exists(held));
  EXPECT_TRUE(fs::exists(released));
  EXPECT_TRUE(fs::exists(other));
}

INSTANTIATE_TEST_SUITE_P(Signals, SecondSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace zumie
