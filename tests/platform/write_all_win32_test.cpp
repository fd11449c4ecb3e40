/*
 * Fills a pipe that nobody reads and checks that WriteAll gives up with a write fault.
 */
#include "platform/write_all.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/win32_error.h"

namespace zumie {
namespace {

// A non-blocking pipe whose buffer is full takes nothing and reports success, again and again.
TEST(WriteAllTest, AFullNonBlockingPipeFailsInsteadOfTryingForever) {
  const wchar_t name[] = L"\\\\.\\pipe\\zumie-write-all-test";
  const HANDLE server = CreateNamedPipeW(name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1,
                                         16, 16, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const HANDLE client =
      CreateFileW(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  // CreateFileW opens the client end in blocking mode whatever the server's mode is, and a
  // blocking write would wait for a reader that never comes.
  DWORD mode = PIPE_NOWAIT;
  ASSERT_TRUE(SetNamedPipeHandleState(client, &mode, nullptr, nullptr));

  // 1 << 20 is 1,048,576 bytes, far more than the 16 asked for as the pipe's buffer.
  EXPECT_FALSE(WriteAll(client, std::string(1 << 20, 'x')));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_EQ(WriteAllFailure(), Win32ErrorCode(ERROR_WRITE_FAULT));

  CloseHandle(client);
  CloseHandle(server);
}

}  // namespace
}  // namespace zumie
