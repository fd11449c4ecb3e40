// cmake/wine-test-runner.sh with a wine that runs Linux programs: what it hands the program, the
// exit status it passes back, and the end of the loopback host on every way out.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "loopback/socket.h"
#include "tests/loopback/refusal.h"
#include "tests/support/child_process.h"

extern char** environ;

namespace zumie::loopback {
namespace {

using Clock = std::chrono::steady_clock;
// Variables to set, or with nothing, to remove.
using Changes = std::map<std::string, std::optional<std::string>>;

// The environment of this process with `changes` made, the fake wine first on PATH, the host named
// and no host port of an outer runner.
std::vector<std::string> RunnerEnvironment(Changes changes) {
  changes.try_emplace("ZUMIE_LOOPBACK_HOST", ZUMIE_LOOPBACK_HOST_PROGRAM);
  changes.try_emplace("ZUMIE_LOOPBACK_HOST_PORT", std::nullopt);
  changes["PATH"] = std::string(ZUMIE_FAKE_WINE_DIR) + ":" + std::getenv("PATH");
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (!changes.contains(variable.substr(0, variable.find('=')))) environment.push_back(variable);
  }
  for (const auto& [name, value] : changes) {
    if (value) environment.push_back(name + "=" + *value);
  }
  return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& string : strings) pointers.push_back(string.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A runner at work, with a pipe to its standard input and one from its standard output.
class Runner {
 public:
  Runner(std::vector<std::string> arguments, const Changes& changes) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
      throw std::runtime_error("cannot make pipes");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    arguments.insert(arguments.begin(), ZUMIE_WINE_TEST_RUNNER);
    std::vector<std::string> environment = RunnerEnvironment(changes);
    const int error = posix_spawn(&pid_, ZUMIE_WINE_TEST_RUNNER, &actions, nullptr,
                                  Pointers(arguments).data(), Pointers(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
    if (error != 0) throw std::runtime_error("cannot start the runner");
  }
  ~Runner() {
    CloseInput();
    ::close(output_);
    if (!ended_) testing::WaitForChild(pid_, Clock::now());
  }
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  pid_t Pid() const { return pid_; }
  void Send(const std::string& bytes) {
    if (::write(input_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("cannot write to the runner");
    }
  }
  void CloseInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }
  // The next line of output without its end; empty at the end of the output.
  std::string Line() {
    std::string line;
    for (char c; Read(&c, 1) == 1 && c != '\n';) line += c;
    return line;
  }
  // The rest of the output.
  std::string Rest() {
    std::string rest;
    char buffer[4096];
    while (const std::size_t count = Read(buffer, sizeof buffer)) rest.append(buffer, count);
    return rest;
  }
  // The runner's wait status, once it has ended by the deadline.
  std::optional<int> Wait() {
    const std::optional<int> status = testing::WaitForChild(pid_, deadline_);
    ended_ = true;
    return status;
  }

 private:
  // Up to `size` bytes of output, none at its end; throws when the deadline passes first.
  std::size_t Read(char* buffer, std::size_t size) {
    pollfd watched{output_, POLLIN, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    if (::poll(&watched, 1, static_cast<int>(std::max<std::int64_t>(left, 0))) != 1) {
      throw std::runtime_error("the runner's output did not end in time");
    }
    const ssize_t count = ::read(output_, buffer, size);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
  }

  const Clock::time_point deadline_ = Clock::now() + std::chrono::seconds(10);
  pid_t pid_ = 0;
  int input_ = -1;
  int output_ = -1;
  bool ended_ = false;
};

struct Outcome {
  int exitStatus;
  std::string output;
};

// Runs the runner on `arguments` to its end, with nothing on its standard input.
Outcome RunToTheEnd(std::vector<std::string> arguments, const Changes& changes = {}) {
  Runner runner(std::move(arguments), changes);
  runner.CloseInput();
  std::string output = runner.Rest();
  const std::optional<int> status = runner.Wait();
  if (!status || !WIFEXITED(*status)) throw std::runtime_error("the runner did not exit");
  return {WEXITSTATUS(*status), std::move(output)};
}

// The program prints the host's port, then waits for a line on its standard input.
const std::vector<std::string> kPrintPortAndWait = {
    "sh", "-c", "echo \"$ZUMIE_LOOPBACK_HOST_PORT\"; read line; echo \"got $line\""};

TEST(WineTestRunnerTest, PassesTheProgramsExitStatusBack) {
  for (const int status : {0, 1, 3, 42, 125, 255}) {
    EXPECT_EQ(RunToTheEnd({"sh", "-c", "exit " + std::to_string(status)}).exitStatus, status);
  }
}

TEST(WineTestRunnerTest, PassesTheArgumentsAsTheyAre) {
  const Outcome run = RunToTheEnd({"printf", "[%s]", "two words", "", "*", "'quoted'", "$HOME"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, "[two words][][*]['quoted'][$HOME]");
}

TEST(WineTestRunnerTest, SetsWineQuietAndTakesThePrefixFromTheEnvironment) {
  const std::string cwd = std::filesystem::current_path().string();
  const std::vector<std::pair<Changes, std::string>> cases = {
      {{{"WINEPREFIX", cwd + "/w"}, {"ZUMIE_WINEPREFIX", cwd + "/z"}}, cwd + "/w"},
      {{{"WINEPREFIX", std::nullopt}, {"ZUMIE_WINEPREFIX", cwd + "/z"}}, cwd + "/z"},
      {{{"WINEPREFIX", std::nullopt}, {"ZUMIE_WINEPREFIX", std::nullopt}}, cwd + "/wineprefix"},
  };
  for (const auto& [changes, prefix] : cases) {
    SCOPED_TRACE(prefix);
    const Outcome run = RunToTheEnd({"sh", "-c", "echo \"$WINEDEBUG $WINEPREFIX\""}, changes);
    EXPECT_EQ(run.output, "-all " + prefix + "\n");
  }
}

TEST(WineTestRunnerTest, RunsTheHostForTheProgramAndStopsItAfter) {
  Runner runner(kPrintPortAndWait, {});
  const int port = std::stoi(runner.Line());
  EXPECT_FALSE(Refuses(port));
  // The program reads the runner's standard input.
  runner.Send("hello\n");
  EXPECT_EQ(runner.Line(), "got hello");
  const std::optional<int> status = runner.Wait();
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(Refuses(port));
}

TEST(WineTestRunnerTest, StopsTheHostWhenItIsStopped) {
  Runner runner(kPrintPortAndWait, {});
  const int port = std::stoi(runner.Line());
  EXPECT_FALSE(Refuses(port));
  ::kill(runner.Pid(), SIGTERM);
  const std::optional<int> status = runner.Wait();
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM);
  EXPECT_TRUE(Refuses(port));
}

TEST(WineTestRunnerTest, TheHostEndsByItselfWhenTheRunnerIsKilled) {
  Runner runner(kPrintPortAndWait, {});
  const int port = std::stoi(runner.Line());
  ::kill(runner.Pid(), SIGKILL);
  runner.Wait();
  EXPECT_TRUE(RefusesSoon(port));
}

TEST(WineTestRunnerTest, WithoutAHostTheProgramRunsAlone) {
  const Outcome run = RunToTheEnd({"sh", "-c", "echo \"${ZUMIE_LOOPBACK_HOST_PORT-none}\"; exit 7"},
                                  {{"ZUMIE_LOOPBACK_HOST", std::nullopt}});
  EXPECT_EQ(run.exitStatus, 7);
  EXPECT_EQ(run.output, "none\n");
}

TEST(WineTestRunnerTest, AHostThatGivesNoPortFailsTheRunWithoutTheProgram) {
  const Outcome run = RunToTheEnd({"echo", "ran"}, {{"ZUMIE_LOOPBACK_HOST", "/bin/false"}});
  EXPECT_EQ(run.exitStatus, 125);
  EXPECT_EQ(run.output, "");
}

}  // namespace
}  // namespace zumie::loopback
