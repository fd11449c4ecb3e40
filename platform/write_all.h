#pragma once

#include <string_view>
#include <system_error>

namespace zumie {

#ifdef _WIN32
using FileHandle = void*;  // a Win32 HANDLE
#else
using FileHandle = int;  // a POSIX file descriptor
#endif

// Writes all of bytes to the file, going on after an interrupted or short write. Returns false
// when the file takes no more, with the cause in errno (POSIX) or GetLastError (Windows).
bool WriteAll(FileHandle file, std::string_view bytes);

// The cause of this thread's last failed WriteAll, in the system's words: errno (POSIX) or
// GetLastError (Windows), read before anything else may change it.
std::error_code WriteAllFailure();

}  // namespace zumie
