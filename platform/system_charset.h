#pragma once

#include <string>
#include <string_view>

#include "common/text.h"

namespace zumie {

// Texts in the system's code page, as the console and the files a user opens take them: the
// locale's character set on Linux (UTF-8 under the C locale, read from the locale the process has
// set), the ANSI code page on Windows.

// Encodes a text. A character that the code page cannot hold becomes "?", never a look-alike.
// Throws std::runtime_error when the code page is not available.
std::string EncodeForSystem(std::u32string_view text);

// Decodes bytes. Bytes that are no character become U+FFFD (on Linux one per offending byte; on
// Windows as the system replaces them). Throws std::runtime_error when the code page is not
// available.
Text DecodeFromSystem(std::string_view bytes);

}  // namespace zumie
