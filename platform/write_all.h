#pragma once

#include <string_view>

namespace zumie {

#ifdef _WIN32
using FileHandle = void*;  // a Win32 HANDLE
#else
using FileHandle = int;  // a POSIX file descriptor
#endif

// Writes all of bytes to the file, going on after an interrupted or short write. Returns false
// when the file takes no more, with the cause in errno (POSIX) or GetLastError (Windows).
bool WriteAll(FileHandle file, std::string_view bytes);

}  // namespace zumie
