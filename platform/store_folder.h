#pragma once

#include <filesystem>

namespace zumie {

// The folder of the user's month store, as the system names a user's cache:
// $XDG_CACHE_HOME/zumie-comment (~/.cache/zumie-comment when it is unset, empty or not absolute)
// on POSIX, %LOCALAPPDATA%\zumie-comment\cache on Windows. It need not exist yet. Throws
// std::runtime_error when the system names no such folder.
std::filesystem::path DefaultStoreFolder();

}  // namespace zumie
