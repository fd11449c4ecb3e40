#pragma once

#include <string>
#include <string_view>

#include "common/text.h"

namespace zumie {

// Decodes bytes in the named character set (an iconv name). A byte sequence that is not valid in
// that set becomes one U+FFFD per offending byte; decoding never stops early.
// Throws std::runtime_error when the character set is not available.
Text DecodeBytes(std::string_view bytes, const char* charset);

// Encodes a text in the named character set. A character that the set cannot hold becomes "?".
// Throws std::runtime_error when the character set is not available.
std::string EncodeText(std::u32string_view text, const char* charset);

// Re-encodes bytes from one character set to another in one pass. Every byte that is not valid in
// the source set, and every character that the target set cannot hold, becomes "?": the same as
// EncodeText(DecodeBytes(bytes, from), to). Throws std::runtime_error when a set is not available.
std::string ConvertBytes(std::string_view bytes, const char* from, const char* to);

}  // namespace zumie
