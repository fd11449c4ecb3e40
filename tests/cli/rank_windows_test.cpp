// zumie-rank.exe as Windows runs it, in a child process: its UTF-16 command line, its standard
// streams redirected to pipes (bytes in the system code page) or on a console (the characters
// themselves), and the console's control events that stop it.

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/console_output_win32.h"
#include "common/charset.h"
#include "loopback/loopback_server.h"
#include "tally/scan_page.h"
#include "tests/cli/download_under_way.h"
#include "tests/support/console_events_win32.h"
#include "tests/support/download_faults.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using loopback::LoopbackServer;
using testing::DownloadUnderWay;
using testing::Entries;
using ::testing::HasSubstr;
using testing::kNoConsole;
using testing::NewConsoleBuffer;
using testing::ReadBytes;
using testing::ScopedTempDir;
using testing::WriteBytes;

constexpr char kOldRanking[] = "old,9,2004/01\r\n";

// The bytes Windows itself makes of a text in the ANSI code page, without look-alikes.
std::string AnsiBytes(const std::wstring& text) {
  const int length = static_cast<int>(text.size());
  std::string bytes(
      static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                                                   length, nullptr, 0, "?", nullptr)),
      '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, bytes.data(),
                      static_cast<int>(bytes.size()), "?", nullptr);
  return bytes;
}

std::wstring Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// One argument as the C runtime's command-line parser reads it back.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// Reads a pipe to its end on a thread of its own, so that no pipe fills up and holds the child.
class PipeReader {
 public:
  explicit PipeReader(HANDLE pipe)
      : thread_([this, pipe] {
          char buffer[4096];
          DWORD read = 0;
          while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) {
            bytes_.append(buffer, read);
          }
          CloseHandle(pipe);
        }) {}
  std::string Finish() {
    thread_.join();
    return bytes_;
  }

 private:
  std::string bytes_;
  std::thread thread_;
};

struct ProgramRun {
  DWORD status;
  std::string out;
  std::string errors;
};

// zumie-rank.exe started with its standard output and error on pipes.
class RankProcess {
 public:
  explicit RankProcess(const std::vector<std::wstring>& arguments) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE outRead, outWrite, errorsRead, errorsWrite;
    if (!CreatePipe(&outRead, &outWrite, &inherited, 0) ||
        !CreatePipe(&errorsRead, &errorsWrite, &inherited, 0)) {
      throw std::runtime_error("cannot make a pipe");
    }
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errorsRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = outWrite;
    startup.hStdError = errorsWrite;
    const std::wstring program = fs::absolute(ZUMIE_RANK_PROGRAM).wstring();
    std::wstring command = Quoted(program);
    for (const std::wstring& argument : arguments) command += L" " + Quoted(argument);
    const BOOL started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process_);
    CloseHandle(outWrite);
    CloseHandle(errorsWrite);
    out_.emplace(outRead);
    errors_.emplace(errorsRead);
    if (!started) throw std::runtime_error("cannot start " + fs::path(program).string());
  }
  ~RankProcess() {
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 1);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  RankProcess(const RankProcess&) = delete;
  RankProcess& operator=(const RankProcess&) = delete;

  // Waits for the end; a child still running after a minute is ended and fails the test.
  ProgramRun Finish() {
    const bool ended = WaitForSingleObject(process_.hProcess, 60'000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process_.hProcess, 1);
    DWORD status = 0;
    GetExitCodeProcess(process_.hProcess, &status);
    EXPECT_TRUE(ended) << "zumie-rank.exe did not end";
    return {status, out_->Finish(), errors_->Finish()};
  }

 private:
  PROCESS_INFORMATION process_{};
  std::optional<PipeReader> out_, errors_;
};

// zumie-rank.exe on a Japanese Windows, against a loopback server.
class RankWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(GetACP(), 932u) << "the tests run under a Japanese locale"; }

  LoopbackServer server;
};

// One commenter is named "?", which a name beyond code page 932 (𠮷) would become on the way
// through a command line in the code page.
TEST_F(RankWindowsTest, NamesOfTheCommandLineReachExcludeExactly) {
  const Text list(kListMarker);
  server.RespondBody(LoopbackServer::PagePath("zumie200512.html"),
                     EncodeText(U"<h2>2005/12/01</h2>" + list + U"こはる 2005/12/01 21:15<BR>a" +
                                    U"<LI>? 2005/12/01 21:30<BR>b<LI>たろう 2005/12/01 22:00<BR>c" +
                                    U"<LI>こはる 2005/12/01 22:10<BR>d</Font></ul>",
                                Charset::EucJpMs));
  RankProcess rank({L"--url", Wide(server.CgiAddress()), L"--month", L"2005/12", L"--format",
                    L"csv", L"--exclude", L"こはる", L"--exclude", L"\U00020BB7"});
  const ProgramRun run = rank.Finish();
  EXPECT_EQ(run.status, 0u) << run.errors;
  EXPECT_EQ(run.out, AnsiBytes(L"?,1,2005/12\r\nたろう,1,2005/12\r\n"));
}

TEST_F(RankWindowsTest, RedirectedStreamsGetBytesInTheSystemCodePage) {
  RankProcess ranking({L"--url", Wide(server.CgiAddress()), L"--month", L"2004/12"});
  const ProgramRun table = ranking.Finish();
  EXPECT_EQ(table.status, 0u) << table.errors;
  // No progress line on a pipe.
  EXPECT_EQ(table.errors, "");
  // A Japanese Windows counts ① two columns wide, as its console shows it.
  EXPECT_EQ(table.out, AnsiBytes(L"順位  名前    回数  日付\n"
                                 L"   1  たろう     2  2004/12\n"
                                 L"   1  ﾐｹ         2  2004/12\n"
                                 L"   3  ゆき①     1  2004/12\n"
                                 L"   3  ポチ       1  2004/12\n"
                                 L"   3  ＡＢＣ     1  2004/12\n"
                                 L"   3  こはる     1  2004/12\n"));

  ScopedTempDir folder;
  const std::wstring unwritable = (folder.Path() / L"無い" / L"順位.csv").wstring();
  RankProcess refused(
      {L"--url", Wide(server.CgiAddress()), L"--month", L"2004/12", L"--output", unwritable});
  const ProgramRun run = refused.Finish();
  EXPECT_EQ(run.status, 1u);
  EXPECT_THAT(run.errors, HasSubstr(AnsiBytes(L"zumie-rank: cannot write " + unwritable + L": ")));
}

TEST(ConsoleOutputTest, WritesTheCharactersThemselvesToAConsole) {
  const HANDLE buffer = NewConsoleBuffer();
  if (buffer == INVALID_HANDLE_VALUE) GTEST_SKIP() << kNoConsole;
  DWORD modeBefore = 0, modeAfter = 0;
  GetConsoleMode(buffer, &modeBefore);
  {
    ConsoleOutput console(buffer);
    // A console that acts on escape sequences shows the progress line.
    EXPECT_TRUE(console.IsTerminal());
    // None of these characters is in code page 932.
    EXPECT_TRUE(console.Write(U"café ü \U00020BB7\n"));
  }
  GetConsoleMode(buffer, &modeAfter);
  EXPECT_EQ(modeAfter, modeBefore) << "the console's mode is given back";
  std::wstring row(9, L'\0');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(buffer, row.data(), static_cast<DWORD>(row.size()), COORD{0, 0},
                              &read);
  CloseHandle(buffer);
  EXPECT_EQ(row, L"café ü \U00020BB7");
}

// Points TMP at a folder for the object's lifetime; a child started meanwhile inherits it.
class ScopedTmp {
 public:
  explicit ScopedTmp(const fs::path& folder) { SetEnvironmentVariableW(L"TMP", folder.c_str()); }
  ~ScopedTmp() { SetEnvironmentVariableW(L"TMP", previous_.empty() ? nullptr : previous_.c_str()); }
  ScopedTmp(const ScopedTmp&) = delete;
  ScopedTmp& operator=(const ScopedTmp&) = delete;

 private:
  std::wstring previous_ = [] {
    std::wstring value(MAX_PATH, L'\0');
    value.resize(GetEnvironmentVariableW(L"TMP", value.data(), MAX_PATH));
    return value;
  }();
};

// Ctrl+C only: Wine sends no other console event (Ctrl+Break) and a closed console cannot be
// staged.
TEST_F(RankWindowsTest, CtrlCStopsTheDownloadAndExitsWith130) {
  if (!testing::HasConsole()) GTEST_SKIP() << kNoConsole;
  server.RespondTrickle(LoopbackServer::PagePath(testing::kFaultPage),
                        testing::kTrickleBytesPerSecond);
  ScopedTempDir tmpdir;
  ScopedTempDir user;
  const fs::path output = user.Path() / "keep.csv";
  WriteBytes(output, kOldRanking);

  // Ctrl+C goes to every process of the console, this one too, which lets it pass.
  std::optional<testing::CtrlCPassesBy> passing(std::in_place);
  const ScopedTmp tmp(tmpdir.Path());
  RankProcess rank(
      {L"--url", Wide(server.CgiAddress()), L"--month", L"2005/12", L"--output", output.wstring()});
  const bool underWay = DownloadUnderWay(server, LoopbackServer::PagePath(testing::kFaultPage),
                                         Clock::now() + std::chrono::seconds(10));
  const bool sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  const ProgramRun run = rank.Finish();
  passing.reset();

  ASSERT_TRUE(underWay);
  ASSERT_TRUE(sent);
  EXPECT_EQ(run.status, static_cast<DWORD>(128 + SIGINT));
  EXPECT_THAT(run.errors, HasSubstr("stopped by signal " + std::to_string(SIGINT)));
  EXPECT_TRUE(Entries(tmpdir.Path()).empty());
  EXPECT_EQ(ReadBytes(output), kOldRanking);
}

}  // namespace
}  // namespace zumie
