/*
 * Works out which character set a page declares or its bytes fit. A Content-Type value goes
 * through CharsetParameter, which cuts out the label, and CharsetOfLabel, which looks it up.
 * PageDecoder falls back on the two validity checks when it finds no byte order mark and no usable
 * declaration, trying EUC-JP first. Nothing here keeps state between calls.
 */
#include "retrieval/page_charset.h"

#include <string>

#include "common/charset.h"
#include "retrieval/encoding_labels.h"

namespace zumie {
namespace {

bool IsAsciiWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return lower;
}

}  // namespace

std::optional<std::string_view> CharsetParameter(std::string_view text) {
  // Lowercase keeps the length, so a position found in the copy holds in text, and the value
  // returned is a view of text with its case kept.
  const std::string lower = Lowercase(text);
  for (std::size_t at = lower.find("charset"); at != std::string::npos;
       at = lower.find("charset", at + 1)) {
    std::size_t i = at + 7;
    while (i < text.size() && IsAsciiWhiteSpace(text[i])) ++i;
    if (i >= text.size() || text[i] != '=') continue;
    ++i;
    while (i < text.size() && IsAsciiWhiteSpace(text[i])) ++i;
    if (i >= text.size()) return std::nullopt;
    if (text[i] == '"' || text[i] == '\'') {
      const std::size_t end = text.find(text[i], i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      return text.substr(i + 1, end - i - 1);
    }
    // An unquoted value ends at white space or a semicolon and may be empty: "charset=;" gives an
    // empty label.
    std::size_t end = i;
    while (end < text.size() && !IsAsciiWhiteSpace(text[end]) && text[end] != ';') ++end;
    return text.substr(i, end - i);
  }
  return std::nullopt;
}

const char* CharsetName(PageCharset charset) {
  switch (charset) {
    case PageCharset::EucJp:
      return "EUC-JP";
    case PageCharset::ShiftJis:
      return "Shift_JIS";
    case PageCharset::Utf8:
      return "UTF-8";
    case PageCharset::Utf16Le:
      return "UTF-16LE";
    case PageCharset::Utf16Be:
      return "UTF-16BE";
  }
  return "";
}

std::optional<PageCharset> CharsetOfLabel(std::string_view label) {
  const std::optional<LabelledEncoding> encoding = EncodingOfLabel(label);
  return encoding ? encoding->charset : std::nullopt;
}

std::optional<CharsetDeclaration> DeclaredInContentType(std::string_view contentType) {
  const std::optional<std::string_view> label = CharsetParameter(contentType);
  if (!label) return std::nullopt;
  // A label that names no readable set is still kept, so that the decoder can report it as unread.
  return CharsetDeclaration{std::string(*label), CharsetOfLabel(*label)};
}

std::string ShownLabel(std::string_view label) {
  constexpr std::size_t kLongest = 40;
  std::string shown;
  for (const char c : label.substr(0, kLongest)) shown += c >= 0x20 && c < 0x7F ? c : '?';
  if (label.size() > kLongest) shown += "...";
  return shown;
}

bool IsValidEucJp(std::string_view bytes, bool whole) {
  const charset_tables::CharsetTable& table = charset_tables::kEucJpMs;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t at = 0, length = 0; at < bytes.size(); at += length) {
    // DecodeAt sets length to what the code took, which moves the loop on; U+FFFD stands for no
    // character.
    if (charset_tables::DecodeAt(table, p + at, bytes.size() - at, length) != u'\uFFFD') continue;
    // A lead byte whose code the end cut off.
    if (!whole && bytes.size() - at < 3 && p[at] >= 0x8E) return true;
    return false;
  }
  return true;
}

bool IsValidUtf8(std::string_view bytes, bool whole) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t at = 0; at < bytes.size();) {
    const unsigned char b = p[at];
    std::size_t length = 0;
    // The second byte's range narrows after four lead bytes: E0 80 and F0 80 would be overlong, ED
    // A0 a surrogate, and F4 90 past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b < 0x80) {
      length = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      // 80 to BF only continue a character, C0 and C1 could start only overlong forms, and F5 and
      // up lie past U+10FFFF.
      return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
      // E3 81 at the end passes while more bytes may come, and fails when whole is set.
      if (at + i >= bytes.size()) return !whole;
      const unsigned char c = p[at + i];
      if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
    }
    at += length;
  }
  return true;
}

}  // namespace zumie
