#pragma once

#include <string>
#include <system_error>

namespace zumie {

// ERROR_DIRECTORY_NOT_SUPPORTED, "An operation is not supported on a directory", which MinGW's
// headers lack.
inline constexpr unsigned long kErrorDirectoryNotSupported = 336;

// A Windows error code (from GetLastError) as a std::error_code whose message is the system's own
// description of it, in UTF-8, and which compares equal to the std::errc the standard library
// gives the code (ERROR_ACCESS_DENIED to permission_denied, and so on).
std::error_code Win32ErrorCode(unsigned long code);

// The description of a Windows error code in UTF-8, from `module`'s messages and then the
// system's, with the line break it ends with removed; empty when neither has one.
std::string Win32ErrorWords(unsigned long code, void* module = nullptr);

}  // namespace zumie
