#pragma once

#include <string>
#include <string_view>

#include "common/text.h"

namespace zumie {

// A text as UTF-16, the form the Unicode libraries take; a value that is no Unicode scalar stays
// one unit (it is not encodable, and the libraries leave it as they find it).
std::u16string ToUtf16(std::u32string_view text);

// UTF-16 as a text; an unpaired surrogate stays one element.
Text FromUtf16(std::u16string_view utf16);

}  // namespace zumie
