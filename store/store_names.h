#pragma once

#include <string>
#include <string_view>

namespace zumie {

// The folder name of a site in the month store, made from its CGI address: the scheme, the host
// (both in lower case), the port (the scheme's own when the address names none) and the path,
// never the user, the password, the query or the fragment. Every byte but a lower-case ASCII
// letter, a digit, "-" and "." (not at the end) is written as "_" and two hexadecimal digits, so
// that the name means the same on POSIX and on Windows (which ignores letter case and forbids
// several characters); a name longer than 100 characters is cut, with a hash of the whole after.
std::string SiteFolderName(std::string_view cgiAddress);

// The file name of a month in its site's folder: the month text without its slashes, written as
// the folder names are, then ".month".
std::string MonthFileName(std::u32string_view monthText);

}  // namespace zumie
