#pragma once

#include <filesystem>
#include <string>

namespace zumie {

// The window's alias file, in the folder of setting.csv.
inline constexpr char kAliasFileName[] = "aliases.txt";

// A new alias file: comments that say how to write it, with an example, and no group yet. UTF-8
// with a byte order mark and CR LF line ends, so that every Notepad reads it right.
std::string AliasFileExample();

// Writes AliasFileExample() to file when there is no such file; true when it wrote it. An
// existing file is left as it is. Throws std::runtime_error when the file cannot be written.
bool CreateAliasFileIfMissing(const std::filesystem::path& file);

}  // namespace zumie
