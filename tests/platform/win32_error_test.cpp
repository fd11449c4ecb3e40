/*
 * Checks what Win32ErrorCode makes of Windows error numbers: a one-line UTF-8 message, a numbered
 * text for a code without a description, and equality with the portable std::errc conditions.
 */
#include "platform/win32_error.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <system_error>

namespace zumie {
namespace {

// Without an output buffer the call only measures, and with MB_ERR_INVALID_CHARS it returns 0 at a
// malformed sequence. An empty string also gives 0 and so counts as not UTF-8.
bool IsUtf8(const std::string& bytes) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                             static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

// The tests run with a Japanese system code page, whose descriptions are not ASCII.
TEST(Win32ErrorTest, TheMessageIsTheSystemsDescriptionInUtf8OnOneLine) {
  for (const DWORD code : {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_PATH_NOT_FOUND}) {
    const std::string message = Win32ErrorCode(code).message();
    SCOPED_TRACE(message);
    EXPECT_TRUE(IsUtf8(message));
    // The numbered text contains "error", so its absence shows that the system's description was
    // used.
    EXPECT_EQ(message.find("error"), std::string::npos);
    EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos);
    EXPECT_FALSE(message.empty());
  }
}

TEST(Win32ErrorTest, ACodeTheSystemCannotDescribeIsGivenByNumber) {
  // Bit 29 marks application-defined codes, which the system does not describe; 0x2000FFFF is
  // 536936447 in decimal.
  EXPECT_EQ(Win32ErrorCode(0x2000FFFF).message(), "Windows error 536936447");
}

TEST(Win32ErrorTest, CodesCompareEqualToThePortableErrors) {
  EXPECT_EQ(Win32ErrorCode(ERROR_ACCESS_DENIED), std::errc::permission_denied);
  EXPECT_EQ(Win32ErrorCode(ERROR_PATH_NOT_FOUND), std::errc::no_such_file_or_directory);
  EXPECT_EQ(Win32ErrorCode(kErrorDirectoryNotSupported), std::errc::is_a_directory);
  EXPECT_NE(Win32ErrorCode(ERROR_ACCESS_DENIED), std::errc::is_a_directory);
}

}  // namespace
}  // namespace zumie
