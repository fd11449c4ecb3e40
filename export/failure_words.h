#pragma once

#include <exception>
#include <filesystem>

#include "common/text.h"

namespace zumie {

// The words a box of the window names a file by: its absolute path.
Text AbsolutePathText(const std::filesystem::path& path);

// The system's words for why a write failed ("No space left on device"), without the path, which
// may be the temporary file's beside the user's.
Text SystemCauseText(const std::exception& error);

}  // namespace zumie
