#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zumie {

// A text of the system: one element per character, so that positions and lengths count characters.
using Text = std::u32string;

// Encodes a text as UTF-8; a value that is no Unicode scalar becomes U+FFFD.
std::string ToUtf8(std::u32string_view text);
// Encodes a text of Unicode scalar values as UTF-8, or gives nothing when a value is none.
std::optional<std::string> ScalarsToUtf8(std::u32string_view text);

// Appends the UTF-8 of one character; a value that is no Unicode scalar becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);

// Decodes UTF-8; every malformed sequence becomes one U+FFFD.
Text FromUtf8(std::string_view bytes);

// The whole number a text holds: leading spaces, an optional sign, then decimal digits and nothing
// else. Nothing when the text holds no such number or it does not fit a long long.
std::optional<long long> ReadWholeNumber(std::u32string_view text);

// The decimal digits of a number, with a leading minus sign when negative.
Text DecimalText(long long value);

// The decimal digits of a number, at least `width` of them (leading zeros), after a minus sign
// when negative: ZeroPadded(9, 2) is "09", ZeroPadded(-1, 2) is "-01".
Text ZeroPadded(long long value, std::size_t width);

}  // namespace zumie
