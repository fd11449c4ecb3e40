#pragma once

#include <filesystem>

namespace zumie {

// Whether two paths name one file: by identity where both exist (the device and inode on POSIX,
// the volume serial number and file index on Windows), so that links and ".." are seen through;
// where neither exists yet, by their absolute forms with the links of the existing folders
// resolved (letter case ignored on Windows, whose file names ignore it). A path that exists and
// one that does not name two files.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The path made absolute, the links of the folders that exist resolved, "." and ".." taken out;
// where a folder cannot be asked, its absolute form as written.
std::filesystem::path ResolvedPath(const std::filesystem::path& path);

}  // namespace zumie
