// The charset tables against the C library's iconv, which they are generated from: every short
// code, every Unicode scalar value and many byte strings give the same, byte for byte.

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/charset.h"
#include "platform/iconv_charset.h"

namespace zumie {
namespace {

struct NamedCharset {
  Charset charset;
  const char* iconvName;
};

constexpr NamedCharset kCharsets[] = {{Charset::EucJpMs, "EUC-JP-MS"}, {Charset::Cp932, "CP932"}};

// The bytes as the failure message shows them.
std::string Shown(const std::string& bytes) {
  return bytes.size() > 64 ? std::to_string(bytes.size()) + " bytes"
                           : ::testing::PrintToString(bytes);
}

// Collects the inputs on which the tables and iconv part, and names the first few of them.
class Differences {
 public:
  void Compare(bool same, const std::string& input) {
    if (same) return;
    if (++count_ <= 10) listed_ += " " + input;
  }
  ::testing::AssertionResult None() const {
    if (count_ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count_ << " differ, among them" << listed_;
  }

 private:
  std::size_t count_ = 0;
  std::string listed_;
};

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// Every byte, every two bytes and every three bytes after 0x8F, each alone with nothing after:
// so every code, every code cut short and every pair that is no code.
TEST(CharsetIconvTest, EveryShortSequenceDecodesAsIconvDoes) {
  for (const auto& [charset, iconvName] : kCharsets) {
    Differences differences;
    const auto compare = [&](const std::string& bytes) {
      differences.Compare(DecodeBytes(bytes, charset) == IconvDecodeBytes(bytes, iconvName),
                          Shown(bytes));
    };
    for (int b = 0; b < 256; ++b) {
      compare(Bytes({b}));
      for (int t = 0; t < 256; ++t) compare(Bytes({b, t}));
    }
    for (int t = 0; t < 256; ++t) {
      for (int u = 0; u < 256; ++u) compare(Bytes({0x8F, t, u}));
    }
    EXPECT_TRUE(differences.None()) << iconvName;
  }
}

TEST(CharsetIconvTest, EveryScalarValueEncodesAsIconvDoes) {
  std::vector<char32_t> values;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) values.push_back(c);
  for (const char32_t beyond : {0x110000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) values.push_back(beyond);
  for (const auto& [charset, iconvName] : kCharsets) {
    Differences differences;
    for (const char32_t c : values) {
      const Text text(1, c);
      differences.Compare(EncodeText(text, charset) == IconvEncodeText(text, iconvName),
                          "U+" + std::to_string(static_cast<unsigned long>(c)));
    }
    EXPECT_TRUE(differences.None()) << iconvName;
  }
}

// Bytes drawn mostly from those that lead, end or break codes, so that codes, codes cut short and
// codes broken by what follows stand side by side.
std::string RandomBytes(std::mt19937& random, std::size_t length) {
  static const std::string kInteresting =
      Bytes({0x00, '\r', '\n', 'a',  '\\', '~',  0x7F, 0x80, 0x81, 0x87, 0x8E,
             0x8F, 0x9F, 0xA0, 0xA1, 0xA4, 0xAD, 0xB0, 0xDF, 0xE0, 0xED, 0xEE,
             0xF0, 0xF3, 0xF5, 0xFA, 0xFC, 0xFD, 0xFE, 0xFF, 0x40});
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<std::size_t> pick(0, kInteresting.size() - 1);
  std::string bytes;
  for (std::size_t i = 0; i < length; ++i) {
    bytes += static_cast<char>(kind(random) == 0 ? anyByte(random) : kInteresting[pick(random)]);
  }
  return bytes;
}

// Every code of a set, as iconv finds them: the sequences of one byte, two bytes, or three after
// 0x8F, that it decodes into one character.
std::vector<std::string> CodesOf(const char* iconvName) {
  std::vector<std::string> codes;
  const auto keepIfCode = [&](const std::string& bytes) {
    const Text text = IconvDecodeBytes(bytes, iconvName);
    if (text.size() == 1 && text[0] != U'\uFFFD') codes.push_back(bytes);
  };
  for (int b = 0; b < 256; ++b) {
    keepIfCode(Bytes({b}));
    for (int t = 0; t < 256; ++t) keepIfCode(Bytes({b, t}));
  }
  for (int t = 0; t < 256; ++t) {
    for (int u = 0; u < 256; ++u) keepIfCode(Bytes({0x8F, t, u}));
  }
  return codes;
}

// Codes of one set end to end, now and then one cut short or a stray byte between them.
std::string RandomCodes(std::mt19937& random, const std::vector<std::string>& codes,
                        std::size_t count) {
  std::uniform_int_distribution<std::size_t> pick(0, codes.size() - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& code = codes[pick(random)];
    const int roll = percent(random);
    if (roll < 3) {
      bytes += static_cast<char>(anyByte(random));
    } else if (roll < 6 && code.size() > 1) {
      bytes += code.substr(0, code.size() - 1);
    } else {
      bytes += code;
    }
  }
  return bytes;
}

TEST(CharsetIconvTest, ByteStringsConvertAndDecodeAsIconvDoes) {
  std::mt19937 random(20051203);
  std::vector<std::string> inputs;
  for (int i = 0; i < 3000; ++i) inputs.push_back(RandomBytes(random, 1 + i % 40));
  for (const auto& named : kCharsets) {
    const std::vector<std::string> codes = CodesOf(named.iconvName);
    for (int i = 0; i < 2000; ++i) inputs.push_back(RandomCodes(random, codes, 1 + i % 30));
    // Long enough for iconv to refill its buffers on the way.
    inputs.push_back(RandomCodes(random, codes, 1 << 18));
  }
  inputs.push_back(RandomBytes(random, 1 << 20));

  Differences differences;
  for (const std::string& bytes : inputs) {
    const std::string shown = Shown(bytes);
    for (const auto& [from, fromName] : kCharsets) {
      differences.Compare(DecodeBytes(bytes, from) == IconvDecodeBytes(bytes, fromName),
                          std::string("decode ") + fromName + " " + shown);
      for (const auto& [to, toName] : kCharsets) {
        differences.Compare(
            ConvertBytes(bytes, from, to) == IconvConvertBytes(bytes, fromName, toName),
            std::string(fromName) + " to " + toName + " " + shown);
      }
    }
  }
  EXPECT_TRUE(differences.None());
}

TEST(CharsetIconvTest, TextsEncodeAsIconvDoes) {
  std::mt19937 random(1203);
  std::uniform_int_distribution<char32_t> bmp(0, 0xFFFF);
  std::uniform_int_distribution<char32_t> any(0, 0x10FFFF);
  std::uniform_int_distribution<int> percent(0, 99);
  Differences differences;
  for (int i = 0; i < 2000; ++i) {
    Text text;
    for (int n = 0; n < 1 + i % 50; ++n) text += percent(random) < 90 ? bmp(random) : any(random);
    for (const auto& [charset, iconvName] : kCharsets) {
      differences.Compare(EncodeText(text, charset) == IconvEncodeText(text, iconvName),
                          std::string(iconvName) + " " + ToUtf8(text));
    }
  }
  EXPECT_TRUE(differences.None());
}

// What a page's EUC-JP reads as, a code at a time, against iconv on every three bytes after 0x8F:
// each JIS X 0212 character as EUC-JP-MS decodes it, re-encoded as CP932 and read back where CP932
// holds it, and the bytes that iconv takes for no code, none.
TEST(CharsetIconvTest, EveryThreeByteCodeReadsThroughCp932AsIconvReadsIt) {
  const auto& cells = eucjp_through_cp932::Cells();
  Differences differences;
  for (int t = 0; t < 256; ++t) {
    for (int u = 0; u < 256; ++u) {
      const std::string bytes = Bytes({0x8F, t, u});
      std::size_t length = 0;
      const char16_t cell = charset_tables::CodeAt<char16_t, eucjp_through_cp932::kNoCode>(
          cells, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), length);
      const Text decoded = IconvDecodeBytes(bytes, "EUC-JP-MS");
      if (decoded.size() != 1 || decoded[0] == U'\uFFFD') {
        differences.Compare(cell == eucjp_through_cp932::kNoCode, Shown(bytes));
        continue;
      }
      const std::string inCp932 = IconvEncodeText(decoded, "CP932");
      const Text expected = inCp932 == "?" ? decoded : IconvDecodeBytes(inCp932, "CP932");
      differences.Compare(length == 3 && Text(1, cell) == expected, Shown(bytes));
    }
  }
  EXPECT_TRUE(differences.None());
}

// ---- The iconv wrapper itself -------------------------------------------------------------------

TEST(IconvCharsetTest, ConvertsInputLargerThanOneConversionBuffer) {
  Text text;
  for (int i = 0; i < 20000; ++i) text += U"あ①ﾐ\r\n"[i % 5];
  const std::string encoded = IconvEncodeText(text, "CP932");
  EXPECT_EQ(encoded.size(), 20000u / 5 * (2 + 2 + 1 + 2));
  EXPECT_EQ(IconvDecodeBytes(encoded, "CP932"), text);
  EXPECT_EQ(IconvConvertBytes(IconvEncodeText(text, "EUC-JP-MS"), "EUC-JP-MS", "CP932"), encoded);
}

TEST(IconvCharsetTest, UnknownCharacterSetThrows) {
  EXPECT_THROW(IconvDecodeBytes("a", "NO-SUCH-CHARSET"), std::runtime_error);
  EXPECT_THROW(IconvEncodeText(U"a", "NO-SUCH-CHARSET"), std::runtime_error);
  EXPECT_THROW(IconvConvertBytes("a", "EUC-JP-MS", "NO-SUCH-CHARSET"), std::runtime_error);
}

}  // namespace
}  // namespace zumie
