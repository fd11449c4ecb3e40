#pragma once

#include <string>

namespace zumie {

// The system code page in iconv's naming: the locale's character set, and UTF-8 under the C or
// POSIX locale. Reads the locale the process has set (setlocale(LC_ALL, "") in main).
std::string SystemCodePage();

}  // namespace zumie
