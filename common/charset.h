#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/charset_tables.h"
#include "common/text.h"

namespace zumie {

// The character sets of the pages, as the C library's iconv converts them (the tables in
// common/charset_tables.cpp are generated from it): the Microsoft variants, so that ① survives.
enum class Charset { EucJpMs, Cp932 };

namespace charset_tables {
// The tables of a character set.
inline const CharsetTable& TableOf(Charset charset) {
  return charset == Charset::EucJpMs ? kEucJpMs : kCp932;
}
}  // namespace charset_tables

// Decodes the character at bytes[at] and moves at past it; bytes that are no character give
// U+FFFD and move at by one byte. at must be below bytes.size(). Inline, for decoding loops.
inline char32_t DecodeNext(std::string_view bytes, std::size_t& at, Charset charset) {
  std::size_t length = 0;
  const char32_t c = charset_tables::DecodeAt(
      charset_tables::TableOf(charset), reinterpret_cast<const unsigned char*>(bytes.data()) + at,
      bytes.size() - at, length);
  at += length;
  return c;
}

// What each code of EUC-JP-MS reads as once re-encoded as CP932 and read back in CP932, as
// ConvertBytes and DecodeBytes would make it in two steps, so that an EUC-JP page and a Shift_JIS
// page of the same characters read alike: one lookup a code, laid out as EUC-JP-MS's codes (see
// charset_tables::CodeAt). A cell is a character, or kNoCode where the bytes are no EUC-JP-MS code
// (the two steps make it "?"). A character that CP932 cannot hold is "?", but for the three-byte
// codes of JIS X 0212 (丂 at 8F B0 A1), which read as EUC-JP-MS reads them.
namespace eucjp_through_cp932 {
inline constexpr char16_t kNoCode = u'\uFFFF';
const charset_tables::CodeCells<char16_t>& Cells();
}  // namespace eucjp_through_cp932

// Decodes bytes. A byte sequence that is not valid in the set becomes one U+FFFD per offending
// byte; decoding never stops early.
Text DecodeBytes(std::string_view bytes, Charset charset);

// Encodes a text. A character that the set cannot hold becomes "?"; the Unicode tag characters
// (U+E0000 to U+E007F) become nothing, as iconv drops them.
std::string EncodeText(std::u32string_view text, Charset charset);

// Re-encodes bytes from one character set to another in one pass, the same as
// EncodeText(DecodeBytes(bytes, from), to): an invalid byte and a character without a form in
// the target each become "?".
std::string ConvertBytes(std::string_view bytes, Charset from, Charset to);

}  // namespace zumie
