#pragma once

#include <string>
#include <string_view>

namespace zumie {

// UTF-8 as the UTF-16 of the Windows API; malformed bytes become U+FFFD.
std::wstring WidenUtf8(std::string_view utf8);

// UTF-16 of the Windows API as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string NarrowToUtf8(std::wstring_view wide);

}  // namespace zumie
