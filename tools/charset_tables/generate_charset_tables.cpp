// Writes common/charset_tables.cpp from the C library's iconv. It decodes every byte, every pair
// of bytes and every three bytes after a byte that asks for more, and encodes every Unicode scalar
// value, for EUC-JP-MS and CP932; the tables keep the decodings and those encodings that are not
// the first code decoding to their character. Any behaviour the tables cannot express stops it.
//
// Usage: generate_charset_tables OUTPUT_FILE

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text.h"
#include "platform/iconv_charset.h"

namespace {

using zumie::IconvConverter;

constexpr char32_t kNone = U'\uFFFD';
constexpr std::size_t kCellsPerLine = 32;

[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

std::string Hex(std::string_view bytes) {
  std::string hex;
  for (const char byte : bytes) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    hex += kDigits[static_cast<unsigned char>(byte) >> 4];
    hex += kDigits[static_cast<unsigned char>(byte) & 0xF];
  }
  return hex;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// What iconv makes of the start of some bytes: one character and its length, or none.
struct Start {
  char32_t character = kNone;
  std::size_t length = 0;
  bool incomplete = false;  // no character, and iconv asks for more bytes
};

Start DecodeStart(IconvConverter& decoder, std::string_view bytes) {
  decoder.Reset();
  const char* in = bytes.data();
  std::size_t inLeft = bytes.size();
  char32_t character = 0;
  char* out = reinterpret_cast<char*>(&character);
  std::size_t outLeft = sizeof character;
  const int error = decoder.Step(in, inLeft, out, outLeft);
  if (outLeft == 0) {
    if (character == kNone || character > 0xFFFF || (character >= 0xD800 && character <= 0xDFFF)) {
      Fail(Hex(bytes) + " decodes to a character outside the tables' range");
    }
    return {character, bytes.size() - inLeft, false};
  }
  if (error != EILSEQ && error != EINVAL) {
    Fail(Hex(bytes) + " gives neither a character nor an error");
  }
  return {kNone, 0, error == EINVAL};
}

using Cells = std::vector<std::array<char32_t, 256>>;

Cells NoCells() {
  std::array<char32_t, 256> row;
  row.fill(kNone);
  return Cells(256, row);
}

// The characters of every code of one character set.
struct Decoding {
  std::array<char32_t, 256> single;
  Cells pairs = NoCells();    // [first byte][second byte]
  int prefix = -1;            // the first byte of the three-byte codes
  Cells triples = NoCells();  // [second byte][third byte]
};

Decoding Decode(const char* charset) {
  IconvConverter decoder("WCHAR_T", charset);
  Decoding decoding;
  for (int b = 0; b < 256; ++b) {
    const Start alone = DecodeStart(decoder, Bytes({b}));
    if (alone.length > 1) Fail(Hex(Bytes({b})) + " decodes beyond its end");
    decoding.single[b] = alone.character;
  }
  for (int b = 0; b < 256; ++b) {
    bool asksForMore = false;
    bool hasPairs = false;
    for (int t = 0; t < 256; ++t) {
      const std::string bytes = Bytes({b, t});
      const Start start = DecodeStart(decoder, bytes);
      if (start.length == 2) {
        decoding.pairs[b][t] = start.character;
        hasPairs = true;
      } else if (start.length > 2) {
        Fail(Hex(bytes) + " decodes beyond its end");
      }
      // A byte decodes alone the same whatever follows it, or never.
      if ((start.length == 1) != (decoding.single[b] != kNone) ||
          (start.length == 1 && start.character != decoding.single[b])) {
        Fail(Hex(bytes) + ": the first byte decodes otherwise alone");
      }
      asksForMore = asksForMore || start.incomplete;
    }
    if (!asksForMore) continue;
    for (int t = 0; t < 256; ++t) {
      for (int u = 0; u < 256; ++u) {
        const std::string bytes = Bytes({b, t, u});
        const Start start = DecodeStart(decoder, bytes);
        if (start.length == 3) {
          if (hasPairs) Fail(Hex(bytes) + ": a byte leads both two- and three-byte codes");
          if (decoding.prefix != -1 && decoding.prefix != b) {
            Fail(Hex(bytes) + ": three-byte codes after more than one first byte");
          }
          decoding.prefix = b;
          decoding.triples[t][u] = start.character;
        } else if (start.length == 2 ? start.character != decoding.pairs[b][t]
                                     : start.length != 0) {
          Fail(Hex(bytes) + " decodes otherwise than its first two bytes");
        }
      }
    }
  }
  return decoding;
}

std::string ScalarName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// What iconv encodes each Unicode scalar value to.
struct Encoding {
  std::vector<std::string> codes;  // of the Basic Multilingual Plane, empty when none
  std::vector<std::pair<char32_t, char32_t>> silent;  // ranges encoding to no byte at all
};

// Only characters of the Basic Multilingual Plane may have a code; of the others, iconv may drop
// some (the Unicode tag characters) and refuse the rest.
Encoding Encode(const char* charset) {
  IconvConverter encoder(charset, "WCHAR_T");
  Encoding encoding;
  encoding.codes.resize(0x10000);
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    encoder.Reset();
    const char* in = reinterpret_cast<const char*>(&c);
    std::size_t inLeft = sizeof c;
    char bytes[8];
    char* out = bytes;
    std::size_t outLeft = sizeof bytes;
    const int error = encoder.Step(in, inLeft, out, outLeft);
    if (error == EILSEQ) continue;
    if (error != 0) Fail(ScalarName(c) + " fails to encode");
    encoder.Finish(out, outLeft);
    const std::size_t length = sizeof bytes - outLeft;
    if (length == 0 && c > 0xFFFF) {
      if (!encoding.silent.empty() && encoding.silent.back().second + 1 == c) {
        encoding.silent.back().second = c;
      } else {
        encoding.silent.emplace_back(c, c);
      }
      continue;
    }
    if (c > 0xFFFF || length == 0 || length > 3) {
      Fail(ScalarName(c) + " encodes to what the tables cannot hold");
    }
    encoding.codes[c] = std::string(bytes, length);
  }
  return encoding;
}

// ---- The C++ text ------------------------------------------------------------------------------

// A character as it stands in the literal: itself where it is visible, otherwise its \u name.
std::string InLiteral(char32_t c) {
  if (c == U'"' || c == U'\\') return std::string("\\") + static_cast<char>(c);
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  const bool invisible = c < 0xA1 || c == 0xAD || (c >= 0x300 && c <= 0x36F) ||
                         (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
                         (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3099 ||
                         c == 0x309A || (c >= 0xD800 && c <= 0xF8FF) ||
                         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c >= 0xFFF0;
  if (!invisible) return zumie::ToUtf8(std::u32string(1, c));
  char name[8];
  std::snprintf(name, sizeof name, "\\u%04X", static_cast<unsigned>(c));
  return name;
}

// The rows of a pair table: its first bytes with a code, and the span of second bytes.
struct Rows {
  std::vector<int> leads;
  int firstTrail = 256;
  int lastTrail = -1;
};

Rows RowsOf(const Cells& cells) {
  Rows rows;
  for (int lead = 0; lead < 256; ++lead) {
    bool any = false;
    for (int trail = 0; trail < 256; ++trail) {
      if (cells[lead][trail] == kNone) continue;
      any = true;
      rows.firstTrail = std::min(rows.firstTrail, trail);
      rows.lastTrail = std::max(rows.lastTrail, trail);
    }
    if (any) rows.leads.push_back(lead);
  }
  return rows;
}

class TablesWriter {
 public:
  explicit TablesWriter(std::ostream& out) : out_(out) {}

  void Single(const std::string& name, const std::array<char32_t, 256>& single) {
    out_ << "constexpr char16_t " << name << "[] =\n";
    for (int b = 0; b < 256; b += 16) {
      out_ << "    /* " << Hex(Bytes({b})) << " */ u\"";
      for (int i = b; i < b + 16; ++i) out_ << InLiteral(single[i]);
      out_ << "\"" << (b + 16 == 256 ? ";\n" : "\n");
    }
    out_ << "static_assert(std::size(" << name << ") == 256 + 1);\n\n";
  }

  // The row starts and cells of a pair table, named name + "Starts" and name + "Cells"; prefix
  // labels each line's first code. Returns the table's initializer.
  std::string Pairs(const std::string& name, const Cells& cells, const std::string& prefix) {
    const Rows rows = RowsOf(cells);
    const int trailCount = rows.lastTrail - rows.firstTrail + 1;
    if (rows.leads.size() * trailCount >= 0xFFFF) Fail("more cells than 16 bits can index");
    std::array<std::string, 256> start;
    start.fill("kNoStart");
    for (std::size_t row = 0; row < rows.leads.size(); ++row) {
      start[rows.leads[row]] = std::to_string(row * trailCount);
    }
    out_ << "constexpr std::uint16_t " << name << "Starts[256] = {\n";
    for (int b = 0; b < 256; b += 16) {
      out_ << "    /* " << Hex(Bytes({b})) << " */";
      for (int i = b; i < b + 16; ++i) out_ << " " << start[i] << ",";
      out_ << "\n";
    }
    out_ << "};\n";
    out_ << "constexpr char16_t " << name << "Cells[] =\n";
    for (const int lead : rows.leads) {
      for (int trail = rows.firstTrail; trail <= rows.lastTrail; trail += kCellsPerLine) {
        out_ << "    /* " << prefix << Hex(Bytes({lead, trail})) << " */ u\"";
        const int end = std::min<int>(rows.lastTrail + 1, trail + kCellsPerLine);
        for (int i = trail; i < end; ++i) out_ << InLiteral(cells[lead][i]);
        out_ << "\"\n";
      }
    }
    out_ << "    ;\n";
    out_ << "static_assert(std::size(" << name << "Cells) == " << rows.leads.size() << " * "
         << trailCount << " + 1);\n\n";
    return "{" + name + "Starts, 0x" + Hex(Bytes({rows.firstTrail})) + ", " +
           std::to_string(trailCount) + ", " + name + "Cells}";
  }

  // The encodings that do not follow from the decoding, named name + "Exceptions", and the
  // characters that encode to nothing, name + "Silent". Returns the initializers of both.
  std::pair<std::string, std::string> Encodings(const std::string& name, const Decoding& decoding,
                                                const Encoding& encoding) {
    const std::vector<std::string>& codes = encoding.codes;
    // The first code decoding to each character, in the order the runtime inverts the tables.
    std::vector<std::string> first(0x10000);
    const auto claim = [&](char32_t c, const std::string& bytes) {
      if (c != kNone && first[c].empty()) first[c] = bytes;
    };
    for (int b = 0; b < 256; ++b) claim(decoding.single[b], Bytes({b}));
    for (int b = 0; b < 256; ++b) {
      for (int t = 0; t < 256; ++t) claim(decoding.pairs[b][t], Bytes({b, t}));
    }
    for (int t = 0; t < 256; ++t) {
      for (int u = 0; u < 256; ++u) claim(decoding.triples[t][u], Bytes({decoding.prefix, t, u}));
    }
    std::ostringstream list;
    std::size_t count = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
      if (codes[c] == first[c]) continue;
      ++count;
      char line[64];
      std::snprintf(line, sizeof line, "    {0x%04X, %zu, 0x%s},", static_cast<unsigned>(c),
                    codes[c].size(), codes[c].empty() ? "0" : Hex(codes[c]).c_str());
      list << line << "  // " << (InLiteral(c).starts_with("\\u") ? "" : InLiteral(c) + " ")
           << (first[c].empty() ? "no decode" : "decoded first from " + Hex(first[c])) << "\n";
    }
    std::pair<std::string, std::string> initializers{"{}", "{}"};
    if (count > 0) {
      out_ << "constexpr EncodeException " << name << "Exceptions[] = {\n" << list.str() << "};\n";
      initializers.first = name + "Exceptions";
    }
    if (!encoding.silent.empty()) {
      out_ << "constexpr CharacterRange " << name << "Silent[] = {\n";
      for (const auto& [first, last] : encoding.silent) {
        char line[48];
        std::snprintf(line, sizeof line, "    {0x%04X, 0x%04X},\n", static_cast<unsigned>(first),
                      static_cast<unsigned>(last));
        out_ << line;
      }
      out_ << "};\n";
      initializers.second = name + "Silent";
    }
    out_ << "\n";
    return initializers;
  }

  void Charset(const std::string& name, const char* iconvName) {
    const Decoding decoding = Decode(iconvName);
    const Encoding encoding = Encode(iconvName);
    const std::string k = "k" + name;
    out_ << "// ---- " << iconvName << " " << std::string(90 - std::string(iconvName).size(), '-')
         << "\n\n";
    Single(k + "Single", decoding.single);
    const std::string pairs = Pairs(k + "Pair", decoding.pairs, "");
    std::string prefix = "-1";
    std::string triples = "{}";
    if (decoding.prefix != -1) {
      prefix = "0x" + Hex(Bytes({decoding.prefix}));
      triples = Pairs(k + "Triple", decoding.triples, Hex(Bytes({decoding.prefix})));
    }
    const auto [exceptions, silent] = Encodings(k, decoding, encoding);
    table_ << "constinit const CharsetTable " << k << " = {\n"
           << "    {" << k << "Single,\n     " << pairs << ",\n     " << prefix << ",\n     "
           << triples << "},\n    " << exceptions << ",\n    " << silent << ",\n};\n";
  }

  std::string Tables() const { return table_.str(); }

 private:
  std::ostream& out_;
  std::ostringstream table_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FILE\n", argv[0]);
    return 2;
  }
  try {
    std::ostringstream body;
    TablesWriter writer(body);
    writer.Charset("EucJpMs", "EUC-JP-MS");
    writer.Charset("Cp932", "CP932");

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// clang-format off\n"
           "// Generated by tools/charset_tables/generate_charset_tables from the C library's "
           "iconv; do not\n"
           "// edit. `cmake --build BUILD --target charset_tables` writes it anew; the test\n"
           "// charset_tables_up_to_date fails when it is not what the C library says.\n"
           "#include \"common/charset_tables.h\"\n\n"
           "#include <cstdint>\n"
           "#include <iterator>\n\n"
           "namespace zumie::charset_tables {\n"
           "namespace {\n\n"
        << body.str() << "}  // namespace\n\n"
        << writer.Tables() << "\n}  // namespace zumie::charset_tables\n";
    out.close();
    if (!out) Fail(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "generate_charset_tables: %s\n", error.what());
    return 1;
  }
  return 0;
}
