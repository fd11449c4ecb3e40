#pragma once

#include <filesystem>

namespace zumie {

// Whether the user may create files in the folder (and remove them again, as replacing a file
// does). False for a folder that is not there.
bool MayCreateFilesIn(const std::filesystem::path& folder);

}  // namespace zumie
