#pragma once

#include <filesystem>

namespace zumie {

// Whether the folder is where an install put the programs, so that files of the user's belong
// elsewhere, whoever runs them: on Linux a bin folder whose prefix holds the installed copyright
// file (share/doc/zumie-comment/copyright, as cmake --install and the .deb put it); on Windows a
// folder under Program Files. A build tree or an unpacked zip is no install.
bool IsInstalledProgramFolder(const std::filesystem::path& folder);

}  // namespace zumie
