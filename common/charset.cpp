#include "common/charset.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "common/charset_tables.h"

namespace zumie {
namespace {

using charset_tables::CharsetTable;
using charset_tables::CodeAt;
using charset_tables::CodeCells;
using charset_tables::PairCells;
using charset_tables::TableOf;

constexpr char16_t kNoCharacter = u'\uFFFD';

// A code as length << 24 | its bytes, the first one in the lowest byte. Length 0: no bytes.
using Entry = std::uint32_t;
constexpr Entry kQuestionMark = Entry{1} << 24 | '?';

// Writes the code at out, which has room for three bytes, and moves out past it.
void Write(char*& out, Entry entry) {
  out[0] = static_cast<char>(entry);
  out[1] = static_cast<char>(entry >> 8);
  out[2] = static_cast<char>(entry >> 16);
  out += entry >> 24;
}

// The code of every character of the Basic Multilingual Plane (0 for none): the first code that
// decodes to it, unless the table names another or none.
class EncodeTable {
 public:
  explicit EncodeTable(const CharsetTable& table) : codes_(0x10000, 0), silent_(table.silent) {
    const CodeCells<char16_t>& characters = table.characters;
    for (unsigned b = 0; b < 256; ++b) Claim(characters.single[b], 1, b);
    ClaimPairs(characters.pairs, 2, 0);
    if (characters.prefix >= 0) {
      ClaimPairs(characters.afterPrefix, 3, static_cast<unsigned>(characters.prefix));
    }
    for (const auto& exception : table.exceptions) {
      codes_[exception.character] = Made(exception.length, exception.code);
    }
  }

  // The code of a character, "?" when it has none; a character that encodes to nothing gives 0.
  Entry EntryOf(char32_t c) const {
    if (c < codes_.size()) return codes_[c] != 0 ? codes_[c] : kQuestionMark;
    for (const auto& range : silent_) {
      if (c >= range.first && c <= range.last) return 0;
    }
    return kQuestionMark;
  }

 private:
  // The entry of a code whose bytes come first one highest; 0 for a length of 0.
  static Entry Made(unsigned length, std::uint32_t code) {
    Entry entry = Entry{length} << 24;
    for (unsigned i = 0; i < length; ++i) {
      entry |= (code >> (8 * (length - 1 - i)) & 0xFF) << (8 * i);
    }
    return entry;
  }

  void Claim(char16_t c, unsigned length, std::uint32_t code) {
    if (c != kNoCharacter && codes_[c] == 0) codes_[c] = Made(length, code);
  }

  // The pairs of table in the order of their bytes, after the byte prefix when length is 3.
  void ClaimPairs(const PairCells<char16_t>& table, unsigned length, unsigned prefix) {
    for (unsigned lead = 0; lead < 256; ++lead) {
      const unsigned start = table.start[lead];
      if (start == charset_tables::kNoStart) continue;
      for (unsigned column = 0; column < table.trailCount; ++column) {
        const std::uint32_t pair = lead << 8 | (table.firstTrail + column);
        Claim(table.cells[start + column], length, prefix << 16 | pair);
      }
    }
  }

  std::vector<Entry> codes_;
  std::span<const charset_tables::CharacterRange> silent_;
};

// A cell for every code of a character set, laid out as its characters are: each made from the
// code's character and length by `make`, so that a code's cell is one lookup away.
template <typename Cell>
class CellsLaidOut {
 public:
  template <typename Make>
  CellsLaidOut(const CodeCells<char16_t>& source, Make make) {
    for (unsigned b = 0; b < 256; ++b) single_[b] = make(source.single[b], 1);
    pairs_ = AreaOf(source.pairs, make, 2);
    if (source.prefix >= 0) triples_ = AreaOf(source.afterPrefix, make, 3);
    cells_ = {single_.data(), LaidOutAs(source.pairs, pairs_), source.prefix,
              LaidOutAs(source.afterPrefix, triples_)};
  }
  // cells_ points into the object itself.
  CellsLaidOut(const CellsLaidOut&) = delete;
  CellsLaidOut& operator=(const CellsLaidOut&) = delete;

  const CodeCells<Cell>& Cells() const { return cells_; }

 private:
  template <typename Make>
  static std::vector<Cell> AreaOf(const PairCells<char16_t>& area, Make& make,
                                  std::size_t codeLength) {
    std::size_t cells = 0;
    for (unsigned lead = 0; lead < 256; ++lead) {
      if (area.start[lead] != charset_tables::kNoStart) {
        cells = std::max<std::size_t>(cells, area.start[lead] + area.trailCount);
      }
    }
    std::vector<Cell> made(cells);
    for (std::size_t i = 0; i < made.size(); ++i) made[i] = make(area.cells[i], codeLength);
    return made;
  }

  static PairCells<Cell> LaidOutAs(const PairCells<char16_t>& area,
                                   const std::vector<Cell>& cells) {
    return {area.start, area.firstTrail, area.trailCount, cells.data()};
  }

  std::array<Cell, 256> single_{};
  std::vector<Cell> pairs_;
  std::vector<Cell> triples_;
  CodeCells<Cell> cells_{};
};

// What each code of the source set converts to in the target set: one lookup a character, where
// decoding and encoding would take two.
class ConvertTable {
 public:
  ConvertTable(const CharsetTable& source, const EncodeTable& target)
      : codes_(source.characters,
               [&](char16_t c, std::size_t length) { return EntryOf(c, target, length); }) {}

  std::string Convert(std::string_view bytes) const {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::string out(growth_ * bytes.size() + 3, '\0');
    char* end = out.data();
    std::size_t length = 0;
    for (std::size_t at = 0; at < bytes.size(); at += length) {
      const Entry entry = CodeAt<Entry, 0>(codes_.Cells(), p + at, bytes.size() - at, length);
      Write(end, entry != 0 ? entry : kQuestionMark);
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
  }

 private:
  // What a character of a code of codeLength bytes converts to; 0 for no character.
  Entry EntryOf(char16_t c, const EncodeTable& target, std::size_t codeLength) {
    if (c == kNoCharacter) return 0;
    const Entry entry = target.EntryOf(c);
    growth_ = std::max(growth_, ((entry >> 24) + codeLength - 1) / codeLength);
    return entry;
  }

  // The most output bytes an input byte can give: "?" for an invalid byte gives one. Declared
  // before the codes, whose making raises it.
  std::size_t growth_ = 1;
  CellsLaidOut<Entry> codes_;
};

// The character c becomes when encoded in the middle set and decoded from the target set again,
// or eucjp_through_cp932::kNoCode for no character.
char16_t ThroughMiddleSet(char16_t c, const EncodeTable& through, const CharsetTable& target) {
  if (c == kNoCharacter) return eucjp_through_cp932::kNoCode;
  char code[3];
  char* end = code;
  Write(end, through.EntryOf(c));
  const auto length = static_cast<std::size_t>(end - code);
  std::size_t used = 0;
  const char32_t decoded =
      charset_tables::DecodeAt(target, reinterpret_cast<const unsigned char*>(code), length, used);
  // Every code the encoder writes is one code of the target set, read back as one character.
  if (used != length || decoded > 0xFFFF) {
    throw std::logic_error("a code of the middle set does not read back as one character");
  }
  return static_cast<char16_t>(decoded);
}

// Each table is made on first use, once.
template <Charset kCharset>
const EncodeTable& EncodeTableFor() {
  static const EncodeTable table(TableOf(kCharset));
  return table;
}

const EncodeTable& EncodeTableOf(Charset charset) {
  return charset == Charset::EucJpMs ? EncodeTableFor<Charset::EucJpMs>()
                                     : EncodeTableFor<Charset::Cp932>();
}

template <Charset kFrom, Charset kTo>
const ConvertTable& ConvertTableFor() {
  static const ConvertTable table(TableOf(kFrom), EncodeTableFor<kTo>());
  return table;
}

const ConvertTable& ConvertTableOf(Charset from, Charset to) {
  using enum Charset;
  if (from == EucJpMs) {
    return to == EucJpMs ? ConvertTableFor<EucJpMs, EucJpMs>() : ConvertTableFor<EucJpMs, Cp932>();
  }
  return to == EucJpMs ? ConvertTableFor<Cp932, EucJpMs>() : ConvertTableFor<Cp932, Cp932>();
}

}  // namespace

const CodeCells<char16_t>& eucjp_through_cp932::Cells() {
  static const CellsLaidOut<char16_t> cells(
      TableOf(Charset::EucJpMs).characters, [](char16_t c, std::size_t codeLength) {
        const EncodeTable& cp932 = EncodeTableFor<Charset::Cp932>();
        // A JIS X 0212 character that CP932 cannot hold reads as EUC-JP-MS reads it.
        if (codeLength == 3 && c != kNoCharacter && cp932.EntryOf(c) == kQuestionMark) return c;
        return ThroughMiddleSet(c, cp932, TableOf(Charset::Cp932));
      });
  return cells.Cells();
}

Text DecodeBytes(std::string_view bytes, Charset charset) {
  Text text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) text += DecodeNext(bytes, at, charset);
  return text;
}

std::string EncodeText(std::u32string_view text, Charset charset) {
  const EncodeTable& table = EncodeTableOf(charset);
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) {
    char code[3];
    char* end = code;
    const Entry entry = table.EntryOf(c);
    Write(end, entry);
    out.append(code, entry >> 24);
  }
  return out;
}

std::string ConvertBytes(std::string_view bytes, Charset from, Charset to) {
  return ConvertTableOf(from, to).Convert(bytes);
}

}  // namespace zumie
