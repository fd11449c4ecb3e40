#pragma once

#include <filesystem>

namespace zumie {

// The folder that holds the running program's executable file. Throws std::system_error when the
// system cannot say.
std::filesystem::path ProgramDirectory();

}  // namespace zumie
