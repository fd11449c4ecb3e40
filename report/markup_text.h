#pragma once

#include <functional>
#include <string_view>

#include "common/text.h"

namespace zumie {

// Text as HTML or XML character data and attribute values: the markup characters as entities,
// every character that XML text cannot hold as U+FFFD (as a terminal is shown control characters),
// and, when holds says the output's encoding lacks a character, that character as a numeric
// character reference. Unset holds: every character is held.
Text MarkupText(std::u32string_view text, const std::function<bool(char32_t)>& holds = {});

}  // namespace zumie
