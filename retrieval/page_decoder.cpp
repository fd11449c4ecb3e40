#include "retrieval/page_decoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "common/charset.h"
#include "retrieval/charset_prescan.h"

namespace zumie {
namespace {

// How many first bytes a meta tag is looked for in.
constexpr std::size_t kMetaPrescanBytes = 1024;
// How many bytes past the first 1024 an undeclared page is judged on: enough to hold many
// Japanese characters, little beside the page.
constexpr std::size_t kSniffBytes = std::size_t{64} << 10;

// The byte order marks of the Encoding Standard's BOM sniff, in its order.
struct ByteOrderMark {
  std::string_view bytes;
  PageCharset charset;
};
constexpr ByteOrderMark kByteOrderMarks[] = {
    {"\xEF\xBB\xBF", PageCharset::Utf8},
    {"\xFE\xFF", PageCharset::Utf16Be},
    {"\xFF\xFE", PageCharset::Utf16Le},
};

// Decodes the run of bytes at p of 0x20 to 0x7F, each a character of the same value and no line
// end, eight at a time, up to `end`; returns where the run stopped (at a multiple of eight bytes,
// the rest left to the caller's loop).
std::size_t DecodeAsciiRun(const unsigned char* p, std::size_t at, std::size_t end,
                           char16_t*& out) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  constexpr std::uint64_t kSpaces = 0x2020202020202020u;
  for (; at + 8 <= end; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + at, sizeof word);
    // A byte of 0x80 or more sets its high bit; one below 0x20 borrows in its subtraction and
    // sets it there, so the word passes only when every byte is in the run.
    if (((word | (word - kSpaces)) & kHighBits) != 0) break;
    for (std::size_t i = 0; i < 8; ++i) out[i] = p[at + i];
    out += 8;
  }
  return at;
}

// The next character of a UTF-8 text at p[at], of `left` bytes, by the Encoding Standard's decoder:
// a maximal part of a sequence that cannot end well is one U+FFFD. Writes one or two UTF-16 units.
struct Utf8Step {
  static constexpr bool asciiIsItself = true;

  // The character of a byte that is one alone and no line end, or 0.
  char16_t Plain(unsigned char b) const { return b >= 0x20 && b < 0x80 ? b : 0; }

  std::size_t operator()(const unsigned char* p, std::size_t left, char16_t* units,
                         std::size_t& unitCount, bool& invalid) const {
    const unsigned char b = p[0];
    invalid = false;
    unitCount = 1;
    if (b < 0x80) {
      units[0] = b;
      return 1;
    }
    std::size_t length = 0;
    char32_t c = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      c = b & 0x0F;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      c = b & 0x07;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    }
    std::size_t used = 1;
    for (; length != 0 && used < length; ++used) {
      if (used >= left) break;
      const unsigned char next = p[used];
      if (next < (used == 1 ? low : 0x80) || next > (used == 1 ? high : 0xBF)) break;
      c = c << 6 | (next & 0x3F);
    }
    if (length == 0 || used < length) {
      invalid = true;
      units[0] = u'\uFFFD';
      return used;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      units[0] = static_cast<char16_t>(0xD800 + (c >> 10));
      units[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
      unitCount = 2;
    } else {
      units[0] = static_cast<char16_t>(c);
    }
    return length;
  }
};

// The next code unit of a UTF-16 text at p[at], of `left` bytes, by the Encoding Standard's
// decoder: a surrogate without its other half, or a byte left over at the end, is one U+FFFD.
// Writes one or two units.
template <bool kBigEndian>
struct Utf16Step {
  static constexpr bool asciiIsItself = false;

  // No character takes one byte.
  char16_t Plain(unsigned char) const { return 0; }

  static char16_t UnitAt(const unsigned char* p) {
    return static_cast<char16_t>(kBigEndian ? p[0] << 8 | p[1] : p[1] << 8 | p[0]);
  }

  std::size_t operator()(const unsigned char* p, std::size_t left, char16_t* units,
                         std::size_t& unitCount, bool& invalid) const {
    unitCount = 1;
    invalid = true;
    units[0] = u'\uFFFD';
    if (left < 2) return left;
    const char16_t unit = UnitAt(p);
    if (unit >= 0xDC00 && unit <= 0xDFFF) return 2;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A lead surrogate and a byte that the end cut off are one error together.
      if (left < 4) return left;
      const char16_t trail = UnitAt(p + 2);
      // A unit that is no trail is read afresh.
      if (trail < 0xDC00 || trail > 0xDFFF) return 2;
      units[0] = unit;
      units[1] = trail;
      unitCount = 2;
      invalid = false;
      return 4;
    }
    units[0] = unit;
    invalid = false;
    return 2;
  }
};

// The next character of a set laid out in code cells, "?" for a byte that starts no code.
template <char16_t kNoCode>
struct CellStep {
  // Whether every byte of 0x20 to 0x7F reads as the character of its value, so that a run of them
  // may be widened as it is.
  static bool AsciiOf(const charset_tables::CodeCells<char16_t>& cells) {
    for (unsigned b = 0x20; b < 0x80; ++b) {
      if (cells.single[b] != b) return false;
    }
    return true;
  }

  const charset_tables::CodeCells<char16_t>& cells;
  bool asciiIsItself = AsciiOf(cells);

  // The character of the two-byte code at p, of at least two bytes, when it is a character and
  // no control; else 0, for the whole step (and the line rule) to read.
  char16_t Pair(const unsigned char* p) const {
    if (cells.single[p[0]] != kNoCode || p[0] == cells.prefix) return 0;
    const char16_t c = charset_tables::Lookup<char16_t, kNoCode>(cells.pairs, p[0], p[1]);
    return c == kNoCode || c < 0x20 ? 0 : c;
  }

  char16_t Plain(unsigned char b) const {
    const char16_t c = cells.single[b];
    return c != kNoCode && c >= 0x20 ? c : 0;
  }

  std::size_t operator()(const unsigned char* p, std::size_t left, char16_t* units,
                         std::size_t& unitCount, bool& invalid) const {
    std::size_t length = 1;
    char16_t c = cells.single[p[0]];
    if (c == kNoCode) c = charset_tables::CodeAt<char16_t, kNoCode>(cells, p, left, length);
    invalid = c == kNoCode;
    units[0] = invalid ? u'?' : c;
    unitCount = 1;
    return length;
  }
};

// Horspool's search for a long pattern: after each try it skips ahead by how far the window's last
// character stands from the pattern's end, read from a table of the characters' low eight bits
// (the least skip of the pattern's characters that share them), so that it reads about one
// character in every few of a text that does not hold the pattern.
class MarkerSearch {
 public:
  explicit MarkerSearch(std::u16string_view pattern) : pattern_(pattern) {
    skips_.fill(pattern.size());
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
      skips_[pattern[i] & 0xFF] = pattern.size() - 1 - i;
    }
  }

  bool In(std::u16string_view text) const {
    const std::size_t size = pattern_.size();
    for (std::size_t at = 0; at + size <= text.size(); at += skips_[text[at + size - 1] & 0xFF]) {
      if (text.substr(at, size) == pattern_) return true;
    }
    return false;
  }

 private:
  std::u16string_view pattern_;
  std::array<std::size_t, 256> skips_{};
};

}  // namespace

void PageDecoder::Start(std::string_view contentType) {
  declared_ = DeclaredInContentType(contentType);
}

void PageDecoder::Receive(std::string_view bytes) {
  bytes_.append(bytes);
  if (chosen_ || Choose(false)) Decode(false);
}

PageDecoding PageDecoder::Finish() {
  if (!chosen_) Choose(true);
  Decode(true);
  if (lineOpen_) ++page_.lines;
  lineOpen_ = false;
  return std::move(page_);
}

bool PageDecoder::Choose(bool ended) {
  PageReading& reading = page_.reading;
  if (bytes_.size() < 3 && !ended) return false;
  for (const ByteOrderMark& mark : kByteOrderMarks) {
    if (!std::string_view(bytes_).starts_with(mark.bytes)) continue;
    bytes_.erase(0, mark.bytes.size());
    reading.charset = mark.charset;
    reading.source = CharsetSource::ByteOrderMark;
    chosen_ = true;
    return true;
  }
  if (declared_ && declared_->charset) {
    reading.charset = *declared_->charset;
    reading.source = CharsetSource::Header;
    chosen_ = true;
    return true;
  }
  if (bytes_.size() < kMetaPrescanBytes && !ended) return false;
  const std::optional<CharsetDeclaration> meta =
      PrescanForCharset(std::string_view(bytes_).substr(0, kMetaPrescanBytes));
  const bool metaRead = meta && meta->charset;
  if (!metaRead && bytes_.size() < kMetaPrescanBytes + kSniffBytes && !ended) return false;
  if (declared_) reading.unread.push_back({declared_->label, CharsetSource::Header});
  if (metaRead) {
    reading.charset = *meta->charset;
    reading.source = CharsetSource::Meta;
  } else {
    if (meta) reading.unread.push_back({meta->label, CharsetSource::Meta});
    const bool sniffed = !IsValidEucJp(bytes_, ended) && IsValidUtf8(bytes_, ended);
    reading.charset = sniffed ? PageCharset::Utf8 : PageCharset::EucJp;
    reading.source = sniffed ? CharsetSource::Sniffed : CharsetSource::Default;
  }
  chosen_ = true;
  return true;
}

void PageDecoder::Decode(bool ended) {
  switch (page_.reading.charset) {
    case PageCharset::EucJp:
      DecodeWith(ended, 3, CellStep<eucjp_through_cp932::kNoCode>{eucjp_through_cp932::Cells()});
      break;
    case PageCharset::ShiftJis:
      DecodeWith(ended, 2, CellStep<u'\uFFFD'>{charset_tables::kCp932.characters});
      break;
    case PageCharset::Utf8:
      DecodeWith(ended, 4, Utf8Step{});
      break;
    case PageCharset::Utf16Le:
      DecodeWith(ended, 4, Utf16Step<false>{});
      break;
    case PageCharset::Utf16Be:
      DecodeWith(ended, 4, Utf16Step<true>{});
      break;
  }
}

template <typename Step>
void PageDecoder::DecodeWith(bool ended, std::size_t longestCode, Step step) {
  // Until the body ends, a code that may run on past the bytes received waits for the next ones.
  const std::size_t end =
      ended ? bytes_.size() : bytes_.size() - std::min(bytes_.size(), longestCode - 1);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
  std::u16string& text = decoded_;
  const std::size_t start = text.size();
  // No more units than bytes, counting those that the last code reads past `end`: room for all,
  // cut to what was written.
  text.resize(start + bytes_.size());
  char16_t* out = text.data() + start;
  std::size_t at = 0;
  char16_t units[2] = {};
  std::size_t unitCount = 0;
  bool invalid = false;
  while (at < end) {
    // Most of a page is markup: a character of one byte and no line end goes straight in, a run
    // of them eight at a time.
    if (const char16_t plain = step.Plain(p[at])) {
      const std::size_t runEnd = step.asciiIsItself ? DecodeAsciiRun(p, at, end, out) : at;
      if (runEnd == at) {
        *out++ = plain;
        ++at;
      } else {
        at = runEnd;
      }
      afterCr_ = false;
      lineOpen_ = true;
      continue;
    }
    // Most of the rest of a Japanese page is two-byte codes, read by the table alone.
    if constexpr (requires { step.Pair(p); }) {
      if (at + 2 <= bytes_.size()) {
        if (const char16_t c = step.Pair(p + at)) {
          *out++ = c;
          at += 2;
          afterCr_ = false;
          lineOpen_ = true;
          continue;
        }
      }
    }
    at += step(p + at, bytes_.size() - at, units, unitCount, invalid);
    if (invalid) ++page_.reading.invalidSequences;
    if (units[0] == u'\r') {
      ++page_.lines;
      lineOpen_ = false;
      afterCr_ = true;
      continue;
    }
    const bool endsCrLf = afterCr_ && units[0] == u'\n';
    afterCr_ = false;
    if (endsCrLf) continue;
    for (std::size_t i = 0; i < unitCount; ++i) *out++ = units[i];
    lineOpen_ = true;
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  bytes_.erase(0, at);
  FindMarker();
  if (text.size() > start) text_.Receive(std::u16string_view(text).substr(start));
  // The marker may begin in the last characters and end in the next bytes.
  text.erase(0, text.size() - std::min(text.size(), kServerNotFoundMarker.size() - 1));
}

void PageDecoder::FindMarker() {
  if (page_.serverNotFound) return;
  static const MarkerSearch search(kServerNotFoundMarker);
  page_.serverNotFound = search.In(decoded_);
}

}  // namespace zumie
