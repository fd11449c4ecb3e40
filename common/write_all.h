#pragma once

#include <string_view>

namespace zumie {

// Writes all of bytes to the POSIX file descriptor fd, going on after an interrupted or short
// write. Returns false, with errno set, when the file takes no more.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace zumie
