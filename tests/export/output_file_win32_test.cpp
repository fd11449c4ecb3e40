// The replacing file opener on Windows: devices, pipes, files held open by another program,
// attributes, the causes in words, and a second Ctrl+C while a replacement is under way.

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "export/output_file.h"
#include "platform/win32_error.h"
#include "tests/export/output_file_checks.h"
#include "tests/support/console_events_win32.h"
#include "tests/support/file_faults.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::kNew;
using testing::kOld;
using testing::ReadBytes;
using testing::Replace;
using testing::SortedEntries;
using testing::WriteBytes;

// The server and the opener under test must use this same name. The server allows one instance of
// it, so one PipeServer has to be closed before the next is created.
constexpr wchar_t kPipe[] = L"\\\\.\\pipe\\zumie-output-file-test";

// The server end of a named pipe with one instance, which the opener connects to as its client.
class PipeServer {
 public:
  // Inbound means the server only reads and the client only writes. PIPE_WAIT makes connecting and
  // reading block, which is why the tests do both on a second thread.
  PipeServer()
      : pipe_(CreateNamedPipeW(kPipe, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                               4096, 0, nullptr)) {
    EXPECT_NE(pipe_, INVALID_HANDLE_VALUE);
  }
  ~PipeServer() { Close(); }
  // A copy would close the same handle a second time.
  PipeServer(const PipeServer&) = delete;
  PipeServer& operator=(const PipeServer&) = delete;

  HANDLE Get() const { return pipe_; }
  // A test may close the server early and the destructor calls this again; resetting the handle
  // turns the second call into a no-op.
  void Close() {
    if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(pipe_);
    pipe_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE pipe_;
};

// Wine's ntdll exports this function and that of Windows does not. ntdll is loaded in every
// process, so looking up its handle is enough.
bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// A device name stands for the device in every folder: nothing is made there.
TEST(OutputFileDeviceTest, TheNullDeviceIsWrittenAndNoFileIsMade) {
  testing::ScopedTempDir folder;
  for (const fs::path& null : {fs::path("NUL"), folder.Path() / "nul"}) {
    SCOPED_TRACE(null.string());
    EXPECT_NO_THROW(Replace(null, kNew));
  }
  EXPECT_TRUE(testing::Entries(folder.Path()).empty());
}

TEST(OutputFileDeviceTest, APipeGetsTheBytes) {
  PipeServer server;
  std::string received;
  std::thread reader([&] {
    // The result is ignored because the client may connect before this call. It then returns FALSE
    // with ERROR_PIPE_CONNECTED although the connection is good.
    ConnectNamedPipe(server.Get(), nullptr);
    char buffer[256];
    DWORD read = 0;
    // Once the client has closed its end and the buffered bytes are read, ReadFile fails and the
    // loop ends. The join below therefore depends on Replace closing the pipe.
    while (ReadFile(server.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
      received.append(buffer, read);
    }
  });

  EXPECT_NO_THROW(Replace(kPipe, kNew));

  reader.join();
  EXPECT_EQ(received, kNew);
}

TEST(OutputFileDeviceTest, APipeWhoseReaderHasGoneReportsABrokenPipe) {
  PipeServer server;
  std::thread reader([&] { ConnectNamedPipe(server.Get(), nullptr); });
  ReplacingFileOpener opener;
  const auto file = opener.Open(kPipe);
  // The connection is complete before the server's handle is closed. Open has to come before the
  // join, since the thread waits for a client.
  reader.join();
  server.Close();

  try {
    file->Write(kNew);
    ADD_FAILURE() << "writing to a pipe with no reader succeeded";
  } catch (const std::system_error& error) {
    // Comparing with std::errc tests the portable condition, so the Windows code in the exception
    // has to map to broken_pipe.
    EXPECT_EQ(error.code(), std::errc::broken_pipe);
    EXPECT_THAT(error.what(), HasSubstr(fs::path(kPipe).string()));
  }
}

// As when the user has setting.csv open in a spreadsheet program.
TEST(OutputFileTest, AFileThatAnotherProgramHoldsOpenIsRefusedAtOpen) {
  testing::ScopedTempDir folder;
  const fs::path target = folder.Path() / "setting.csv";
  WriteBytes(target, kOld);
  // Sharing only reads makes any other open that asks for write or delete access fail with a
  // sharing violation while this handle lives.
  const HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  testing::ExpectOpenRefused(folder.Path(), target, std::errc::device_or_resource_busy);

  // The handle does not share delete access either, so the file could not be removed from the
  // folder while it stayed open.
  CloseHandle(held);
  EXPECT_EQ(ReadBytes(target), kOld);
}

TEST(OutputFileTest, ARefusalSaysWhyInWords) {
  testing::ScopedTempDir folder;
  const fs::path directory = folder.Path() / "directory.csv";
  fs::create_directory(directory);
  const fs::path readOnly = folder.Path() / "read-only.csv";
  WriteBytes(readOnly, kOld);
  ASSERT_TRUE(testing::MakeUnwritable(readOnly));
  // The system's words depend on the language of Windows, so they are fetched here and not spelled
  // out.
  const std::string accessDenied = Win32ErrorCode(ERROR_ACCESS_DENIED).message();

  struct Case {
    fs::path target;
    std::string words;
  };
  for (const Case& c : {Case{directory, directory.string() + " is a directory"},
                        Case{readOnly, readOnly.string() + " is read-only: " + accessDenied}}) {
    try {
      ReplacingFileOpener().Open(c.target);
      ADD_FAILURE() << "Open accepted " << c.target;
    } catch (const std::system_error& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.words));
    }
  }
  testing::Unmount(readOnly);
}

TEST(OutputFileTest, AReplacedFileKeepsItsAttributes) {
  if (UnderWine()) GTEST_SKIP() << "Wine's ReplaceFileW carries no attributes over";
  testing::ScopedTempDir folder;
  const fs::path target = folder.Path() / "setting.csv";
  WriteBytes(target, kOld);
  // The hidden attribute is the marker: a newly made file does not have it unless it is carried
  // over from the old one.
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));

  Replace(target, kNew);

  EXPECT_EQ(ReadBytes(target), kNew);
  EXPECT_NE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(SortedEntries(folder.Path()), std::vector<std::string>{"setting.csv"});
}

// Whether the file is there within the deadline, or the process has ended first.
bool AppearsWhileRunning(const fs::path& path, HANDLE process) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(path)) return true;
    // The wait is also the pause between polls: 10 ms each, so about 2000 at most in the 20
    // seconds.
    if (WaitForSingleObject(process, 10) == WAIT_OBJECT_0) return false;
  }
  return false;
}

// The first Ctrl+C is noted and the clean-up it starts does not end; the second ends the process
// with 128 + SIGINT at once, and leaves no temporary file beside the user's.
TEST(OutputFileInterruptTest, ASecondCtrlCEndsTheProcessAndLeavesNoTemporaryFile) {
  if (!testing::HasConsole()) GTEST_SKIP() << testing::kNoConsole;
  testing::ScopedTempDir folder;
  // The signal files get their own folder so that they do not count among the entries beside the
  // target.
  testing::ScopedTempDir signals;
  const fs::path target = folder.Path() / "keep.csv";
  WriteBytes(target, kOld);
  const fs::path ready = signals.Path() / "ready";
  const fs::path noted = signals.Path() / "noted";

  const testing::CtrlCPassesBy passing;
  // CreateProcessW may write into its command line, so this is a modifiable string. The quotes
  // keep paths with spaces whole.
  std::wstring command = L"held_replacement.exe \"" + target.wstring() + L"\" \"" +
                         ready.wstring() + L"\" \"" + noted.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  const std::wstring program = fs::absolute(ZUMIE_HELD_REPLACEMENT_PROGRAM).wstring();
  // With creation flags of 0 the child shares this console and can receive its Ctrl+C; a new
  // process group would start with Ctrl+C disabled.
  ASSERT_TRUE(CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &child));
  // Each step runs only if the one before it succeeded, and the results are checked after the
  // child has ended and its handles are closed. A failed ASSERT here would return at once and
  // leave the child running.
  const bool opened = AppearsWhileRunning(ready, child.hProcess);
  const std::vector<std::string> whileHeld = SortedEntries(folder.Path());
  // Group 0 sends the event to every process on this console, the test itself included, so passing
  // must outlive both events.
  const bool first = opened && GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  // The second event waits until the child has noted the first, so the two cannot be taken for
  // one.
  const bool caught = first && AppearsWhileRunning(noted, child.hProcess);
  const bool second = caught && GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  const bool ended = WaitForSingleObject(child.hProcess, 20'000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(child.hProcess, 1);
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);

  ASSERT_TRUE(opened) << "exit " << status;
  EXPECT_EQ(whileHeld.size(), 2u) << "the temporary file beside the target";
  ASSERT_TRUE(caught) << "exit " << status;
  ASSERT_TRUE(second);
  ASSERT_TRUE(ended);
  // SIGINT is 2, so the expected status is 130. The 1 given to TerminateProcess above cannot be
  // mistaken for it.
  EXPECT_EQ(status, static_cast<DWORD>(128 + SIGINT));
  EXPECT_EQ(SortedEntries(folder.Path()), std::vector<std::string>{"keep.csv"});
  EXPECT_EQ(ReadBytes(target), kOld);
}

}  // namespace
}  // namespace zumie
