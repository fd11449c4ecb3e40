#pragma once

#include <string>
#include <string_view>

namespace zumie {

// The text with the password of every address in it replaced by "***": "http://bob:s3cr3t@host/"
// becomes "http://bob:***@host/". A text with no password in it comes back unchanged.
std::string HidePassword(std::string_view address);

}  // namespace zumie
