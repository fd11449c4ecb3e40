/*
 * Works out a page's character set from a label, a Content-Type value, a meta tag or the bytes
 * themselves. The header and meta paths both cut out a label and look it up in one table, so an
 * unknown label gives nothing whichever way it came. The validity checks need no label: they walk
 * the bytes code by code and can accept a cut-off code at the end, so that a page still arriving
 * can be judged.
 */
#include "retrieval/page_charset.h"

#include <array>
#include <string>

#include "common/charset.h"

namespace zumie {
namespace {

bool IsAsciiWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Changes only A to Z, whatever the locale, and keeps the length, so an offset found in a
// lowercased copy holds in the original too.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsAsciiWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The label must be written in lowercase, because CharsetOfLabel lowercases what it is given and
// then compares exactly.
struct Label {
  const char* label;
  PageCharset charset;
};

// The Encoding Standard's labels of the three sets, and "cp932", which servers send too.
constexpr std::array kLabels = {
    Label{"unicode-1-1-utf-8", PageCharset::Utf8},
    Label{"unicode11utf8", PageCharset::Utf8},
    Label{"unicode20utf8", PageCharset::Utf8},
    Label{"utf-8", PageCharset::Utf8},
    Label{"utf8", PageCharset::Utf8},
    Label{"x-unicode20utf8", PageCharset::Utf8},
    Label{"csshiftjis", PageCharset::ShiftJis},
    Label{"ms932", PageCharset::ShiftJis},
    Label{"ms_kanji", PageCharset::ShiftJis},
    Label{"shift-jis", PageCharset::ShiftJis},
    Label{"shift_jis", PageCharset::ShiftJis},
    Label{"sjis", PageCharset::ShiftJis},
    Label{"windows-31j", PageCharset::ShiftJis},
    Label{"x-sjis", PageCharset::ShiftJis},
    Label{"cp932", PageCharset::ShiftJis},
    Label{"cseucpkdfmtjapanese", PageCharset::EucJp},
    Label{"euc-jp", PageCharset::EucJp},
    Label{"x-euc-jp", PageCharset::EucJp},
};

// The value after "charset" in a Content-Type value or a meta's content, as the HTML standard's
// algorithm for extracting a character encoding from a meta element finds it.
std::optional<std::string_view> CharsetParameter(std::string_view text) {
  const std::string lower = Lowercase(text);
  for (std::size_t at = lower.find("charset"); at != std::string::npos;
       at = lower.find("charset", at + 1)) {
    // Steps over the 7 letters of "charset". In "text/html; charset=EUC-JP" the word is at 11, so
    // i starts at 18, on the "=", and the value begins at 19.
    std::size_t i = at + 7;
    while (i < text.size() && IsAsciiWhiteSpace(text[i])) ++i;
    // A "charset" with no "=" after it is passed over, and the search goes on for a later one.
    if (i >= text.size() || text[i] != '=') continue;
    ++i;
    while (i < text.size() && IsAsciiWhiteSpace(text[i])) ++i;
    if (i >= text.size()) return std::nullopt;
    if (text[i] == '"' || text[i] == '\'') {
      const std::size_t end = text.find(text[i], i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      return text.substr(i + 1, end - i - 1);
    }
    std::size_t end = i;
    while (end < text.size() && !IsAsciiWhiteSpace(text[end]) && text[end] != ';') ++end;
    return text.substr(i, end - i);
  }
  return std::nullopt;
}

// One attribute of a tag, as the prescan reads it; empty name at the tag's end.
struct Attribute {
  std::string name;
  std::string value;
};

// Reads the attribute at bytes[at], moving at past it.
Attribute NextAttribute(std::string_view bytes, std::size_t& at) {
  while (at < bytes.size() && (IsAsciiWhiteSpace(bytes[at]) || bytes[at] == '/')) ++at;
  Attribute attribute;
  if (at >= bytes.size() || bytes[at] == '>') return attribute;
  while (at < bytes.size() && bytes[at] != '=' && bytes[at] != '>' && bytes[at] != '/' &&
         !IsAsciiWhiteSpace(bytes[at])) {
    attribute.name += Lower(bytes[at++]);
  }
  while (at < bytes.size() && IsAsciiWhiteSpace(bytes[at])) ++at;
  if (at >= bytes.size() || bytes[at] != '=') return attribute;
  ++at;
  while (at < bytes.size() && IsAsciiWhiteSpace(bytes[at])) ++at;
  if (at < bytes.size() && (bytes[at] == '"' || bytes[at] == '\'')) {
    const char quote = bytes[at++];
    while (at < bytes.size() && bytes[at] != quote) attribute.value += Lower(bytes[at++]);
    if (at < bytes.size()) ++at;
    return attribute;
  }
  // An unquoted value ends only at white space or ">", so a slash stays part of it.
  while (at < bytes.size() && bytes[at] != '>' && !IsAsciiWhiteSpace(bytes[at])) {
    attribute.value += Lower(bytes[at++]);
  }
  return attribute;
}

// What one <meta> tag, its attributes from bytes[at] on, declares.
std::optional<PageCharset> MetaCharset(std::string_view bytes, std::size_t& at) {
  // Attributes come in any order, so all are read before anything is decided: content may stand
  // ahead of http-equiv.
  bool contentType = false;
  std::optional<std::string> charset;
  std::optional<std::string> content;
  for (Attribute attribute = NextAttribute(bytes, at); !attribute.name.empty();
       attribute = NextAttribute(bytes, at)) {
    if (attribute.name == "http-equiv" && attribute.value == "content-type") contentType = true;
    if (attribute.name == "charset" && !charset) charset = attribute.value;
    if (attribute.name == "content" && !content) content = attribute.value;
  }
  // A charset attribute decides alone: if its label is unknown the tag gives nothing, even when
  // its content names a known set.
  if (charset) return CharsetOfLabel(*charset);
  if (contentType && content) {
    if (const auto label = CharsetParameter(*content)) return CharsetOfLabel(*label);
  }
  return std::nullopt;
}

}  // namespace

const char* CharsetName(PageCharset charset) {
  switch (charset) {
    case PageCharset::EucJp:
      return "EUC-JP";
    case PageCharset::ShiftJis:
      return "Shift_JIS";
    case PageCharset::Utf8:
      return "UTF-8";
  }
  return "";
}

std::optional<PageCharset> CharsetOfLabel(std::string_view label) {
  const std::string lower = Lowercase(Trimmed(label));
  for (const Label& known : kLabels) {
    if (lower == known.label) return known.charset;
  }
  return std::nullopt;
}

std::optional<PageCharset> CharsetOfContentType(std::string_view contentType) {
  const auto parameter = CharsetParameter(contentType);
  return parameter ? CharsetOfLabel(*parameter) : std::nullopt;
}

std::optional<PageCharset> CharsetOfMeta(std::string_view firstBytes) {
  const std::string lower = Lowercase(firstBytes);
  for (std::size_t at = 0; at < lower.size();) {
    if (lower.compare(at, 4, "<!--") == 0) {
      // Searching from at + 2 lets the opening dashes also close the comment: for "<!-->" at 0,
      // end is 2 and at becomes 5.
      const std::size_t end = lower.find("-->", at + 2);
      if (end == std::string::npos) return std::nullopt;
      at = end + 3;
    } else if (lower.compare(at, 5, "<meta") == 0 && at + 5 < lower.size() &&
               (IsAsciiWhiteSpace(lower[at + 5]) || lower[at + 5] == '/')) {
      // MetaCharset moves at past the attributes it reads, so after a tag that names no known set
      // the search resumes behind them.
      at += 5;
      if (const auto charset = MetaCharset(firstBytes, at)) return charset;
    } else {
      ++at;
    }
  }
  return std::nullopt;
}

// A bad code is forgiven only when whole is false, at most two bytes are left and the first is
// 0x8E or higher. A lone 0xA4 at the end then passes. Empty input is valid.
bool IsValidEucJp(std::string_view bytes, bool whole) {
  const charset_tables::CharsetTable& table = charset_tables::kEucJpMs;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t at = 0, length = 0; at < bytes.size(); at += length) {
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
    // These bound the second byte only; later ones may be 0x80 to 0xBF. The narrower ranges below
    // rule out overlong forms (E0, F0), surrogates (ED) and values past U+10FFFF (F4): ED A0 80
    // would be U+D800 and fails, as A0 is above 9F.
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
      return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
      // The bytes of this code seen so far were in range, so the next ones may complete it: a
      // final E3 81 passes unless whole is set.
      if (at + i >= bytes.size()) return !whole;
      const unsigned char c = p[at + i];
      if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
    }
    at += length;
  }
  return true;
}

}  // namespace zumie
