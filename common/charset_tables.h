#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The tables of the character sets, generated from the C library's iconv into
// common/charset_tables.cpp by tools/charset_tables, and how a code is looked up in them.
namespace zumie::charset_tables {

// The start of a byte that leads no code.
inline constexpr std::uint16_t kNoStart = 0xFFFF;

// Codes of a lead byte and a trail byte, in rows of trailCount cells: the cell of lead L and
// trail T is cells[start[L] + (T - firstTrail)], where start[L] is a row's start and T is in
// range.
template <typename Cell>
struct PairCells {
  const std::uint16_t* start;  // 256 entries
  std::uint8_t firstTrail;
  std::uint16_t trailCount;
  const Cell* cells;
};

// A cell for every code of a character set: its character (U+FFFD where a byte or a pair is no
// code), or what it converts to.
template <typename Cell>
struct CodeCells {
  const Cell* single;           // 256 entries: each byte alone
  PairCells<Cell> pairs;        // two-byte codes, by their first byte
  int prefix;                   // the first byte of the three-byte codes, -1 when there are none
  PairCells<Cell> afterPrefix;  // the second and third bytes of the three-byte codes
};

// A character whose code is not the first code that decodes to it (in the order of single bytes,
// then pairs, then three-byte codes, each by their bytes), or that has a code but no decode.
struct EncodeException {
  char16_t character;
  std::uint8_t length;  // 0: the character has no code
  std::uint32_t code;   // the bytes of the code, the first one highest
};

// Characters first to last, which encode to no byte at all (iconv drops the Unicode tag
// characters).
struct CharacterRange {
  char32_t first;
  char32_t last;
};

struct CharsetTable {
  CodeCells<char16_t> characters;
  std::span<const EncodeException> exceptions;  // ordered by character
  std::span<const CharacterRange> silent;       // beyond the Basic Multilingual Plane
};

extern const CharsetTable kEucJpMs;
extern const CharsetTable kCp932;

// The cell of a pair; kNone when the pair is no code.
template <typename Cell, Cell kNone>
Cell Lookup(const PairCells<Cell>& table, unsigned char lead, unsigned char trail) {
  const unsigned start = table.start[lead];
  // A trail below the first one wraps around to a large column.
  const unsigned column = static_cast<unsigned>(trail) - table.firstTrail;
  return start != kNoStart && column < table.trailCount ? table.cells[start + column] : kNone;
}

// The cell of the code at p, of the left > 0 bytes there, and the code's length; kNone and 1 when
// p holds no code.
template <typename Cell, Cell kNone>
Cell CodeAt(const CodeCells<Cell>& codes, const unsigned char* p, std::size_t left,
            std::size_t& length) {
  const Cell cell = codes.single[p[0]];
  if (cell != kNone || left < 2) {
    length = 1;
    return cell;
  }
  if (p[0] != codes.prefix) {
    const Cell pair = Lookup<Cell, kNone>(codes.pairs, p[0], p[1]);
    length = pair != kNone ? 2 : 1;
    return pair;
  }
  const Cell triple = left >= 3 ? Lookup<Cell, kNone>(codes.afterPrefix, p[1], p[2]) : kNone;
  length = triple != kNone ? 3 : 1;
  return triple;
}

// The character at p, of the left > 0 bytes there, and its length; U+FFFD and 1 when p holds no
// code.
inline char32_t DecodeAt(const CharsetTable& table, const unsigned char* p, std::size_t left,
                         std::size_t& length) {
  return CodeAt<char16_t, u'\uFFFD'>(table.characters, p, left, length);
}

}  // namespace zumie::charset_tables
