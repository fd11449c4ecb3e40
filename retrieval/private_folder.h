#pragma once

#include <filesystem>

namespace zumie {

// Makes a new folder under root that only the user may enter, with a name no other folder there
// has, and returns its path; an empty root stands for the system's temporary folder. Throws
// std::filesystem::filesystem_error naming the root folder when the folder cannot be made.
std::filesystem::path MakePrivateFolder(const std::filesystem::path& root);

}  // namespace zumie
