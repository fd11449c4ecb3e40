#include "common/charset.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zumie {
namespace {

// たろう, ﾐｹ, ＡＢＣ and ① in each character set.
constexpr char kEucJp[] =
    "\xA4\xBF\xA4\xED\xA4\xA6 \x8E\xD0\x8E\xB9 \xA3\xC1\xA3\xC2\xA3\xC3 \xAD\xA1";
constexpr char kCp932[] = "\x82\xBD\x82\xEB\x82\xA4 \xD0\xB9 \x82\x60\x82\x61\x82\x62 \x87\x40";
constexpr char32_t kText[] = U"たろう ﾐｹ ＡＢＣ ①";

TEST(CharsetTest, DecodesMicrosoftVariants) {
  EXPECT_EQ(DecodeBytes(kEucJp, Charset::EucJpMs), kText);
  EXPECT_EQ(DecodeBytes(kCp932, Charset::Cp932), kText);
}

TEST(CharsetTest, EncodesMicrosoftVariants) {
  EXPECT_EQ(EncodeText(kText, Charset::Cp932), kCp932);
  EXPECT_EQ(EncodeText(kText, Charset::EucJpMs), kEucJp);
}

TEST(CharsetTest, EmptyInputGivesEmptyOutput) {
  EXPECT_EQ(DecodeBytes("", Charset::Cp932), U"");
  EXPECT_EQ(EncodeText(U"", Charset::Cp932), "");
  EXPECT_EQ(ConvertBytes("", Charset::EucJpMs, Charset::Cp932), "");
}

TEST(CharsetTest, KeepsControlCharactersAndAscii) {
  for (const Charset charset : {Charset::EucJpMs, Charset::Cp932}) {
    EXPECT_EQ(DecodeBytes("a\r\nb\rc\nd\t\\~", charset), U"a\r\nb\rc\nd\t\\~");
    EXPECT_EQ(EncodeText(U"a\r\nb\rc\nd\t\\~", charset), "a\r\nb\rc\nd\t\\~");
  }
}

TEST(CharsetTest, ThreeByteCodesOfJisX0212) {
  EXPECT_EQ(DecodeBytes("a\x8F\xB0\xA1z", Charset::EucJpMs), U"a丂z");
  EXPECT_EQ(EncodeText(U"a丂z", Charset::EucJpMs), "a\x8F\xB0\xA1z");
}

struct DecodeCase {
  const char* name;
  Charset charset;
  std::string bytes;
  Text decoded;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class InvalidBytesTest : public ::testing::TestWithParam<DecodeCase> {};

// Decoding goes on after every offending byte, which becomes one U+FFFD.
TEST_P(InvalidBytesTest, EachOffendingByteBecomesOneReplacement) {
  EXPECT_EQ(DecodeBytes(GetParam().bytes, GetParam().charset), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidBytesTest,
    ::testing::Values(
        DecodeCase{"EucStrayByte", Charset::EucJpMs, "a\xFFz", U"a\uFFFDz"},
        DecodeCase{"EucLeadBeforeAscii", Charset::EucJpMs, "\xA4z\xA4\xA2", U"\uFFFDzあ"},
        DecodeCase{"EucLeadBeforeLineEnd", Charset::EucJpMs, "\xA4\r\n", U"\uFFFD\r\n"},
        DecodeCase{"EucCutOffAtEnd", Charset::EucJpMs, "\xA4\xA2\xA4", U"あ\uFFFD"},
        DecodeCase{"EucTwoStrayBytes", Charset::EucJpMs, "\xFF\xFF", U"\uFFFD\uFFFD"},
        // A three-byte code cut short: its lead, then each byte read afresh.
        DecodeCase{"EucThreeByteCutOff", Charset::EucJpMs, "\x8F\xB0", U"\uFFFD\uFFFD"},
        DecodeCase{"EucThreeByteBadEnd", Charset::EucJpMs, "\x8F\xB0z", U"\uFFFD\uFFFDz"},
        DecodeCase{"EucLeadOfNoRow", Charset::EucJpMs, "\xA9\xA1", U"\uFFFD\uFFFD"},
        DecodeCase{"Cp932StrayBytes", Charset::Cp932, "\x80\xA0\xFD\xFE\xFF",
                   U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"Cp932TrailBelowRange", Charset::Cp932, "\x81\x20", U"\uFFFD "},
        DecodeCase{"Cp932TrailDelete", Charset::Cp932, "\x88\x7F", U"\uFFFD\x7F"},
        DecodeCase{"Cp932CutOffAtEnd", Charset::Cp932, "\x82\xA0\x82", U"あ\uFFFD"},
        DecodeCase{"Cp932LeadOfNoRow", Charset::Cp932, "\x85\x40", U"\uFFFD@"}),
    [](const auto& info) { return std::string(info.param.name); });

struct EncodeCase {
  const char* name;
  Charset charset;
  Text text;
  std::string encoded;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class EncodeChoiceTest : public ::testing::TestWithParam<EncodeCase> {};

// The code iconv picks where several decode to one character, or where none does.
TEST_P(EncodeChoiceTest, PicksTheCodeIconvPicks) {
  EXPECT_EQ(EncodeText(GetParam().text, GetParam().charset), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeChoiceTest,
    ::testing::Values(
        // Decoded by 81E0 and 8790: the first.
        EncodeCase{"NearlyEqualFromJisRow", Charset::Cp932, U"≒", "\x81\xE0"},
        // Decoded by ED40 and FA5C, EEEF and FA40: IBM's extension, not NEC's selection of it.
        EncodeCase{"KanjiFromIbmExtension", Charset::Cp932, U"纊", "\xFA\x5C"},
        EncodeCase{"RomanNumeralFromIbmExtension", Charset::Cp932, U"ⅰ", "\xFA\x40"},
        // No code decodes to these; iconv encodes them all the same.
        EncodeCase{"YenAsBackslash", Charset::Cp932, U"¥‾", "\x5C\x7E"},
        EncodeCase{"WaveDash", Charset::Cp932, U"〜", "\x81\x60"},
        EncodeCase{"EucWaveDash", Charset::EucJpMs, U"〜", "\xA1\xC1"},
        EncodeCase{"EucBrokenBarInJisX0212", Charset::EucJpMs, U"¦", "\x8F\xA2\xC3"},
        // iconv drops the Unicode tag characters.
        EncodeCase{"TagCharactersVanish", Charset::Cp932, U"a\U000E0001\U000E007Fb", "ab"},
        EncodeCase{"TagCharactersVanishInEuc", Charset::EucJpMs, U"a\U000E0000b", "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CharsetTest, DuplicateCodesDecodeAlike) {
  EXPECT_EQ(DecodeBytes("\xED\x40\xFA\x5C\x87\x90\x81\xE0", Charset::Cp932), U"纊纊≒≒");
}

TEST(CharsetTest, CharacterWithoutFormBecomesQuestionMark) {
  // 丂 (U+4E02) is in JIS X 0212 but not in Shift_JIS; U+FFFD and emoji are in neither.
  EXPECT_EQ(EncodeText(U"a丂b\uFFFDc\U0001F600d", Charset::Cp932), "a?b?c?d");
  for (const Charset charset : {Charset::EucJpMs, Charset::Cp932}) {
    EXPECT_EQ(EncodeText(Text{U'x', static_cast<char32_t>(0xD800), U'y'}, charset), "x?y");
    EXPECT_EQ(EncodeText(Text{static_cast<char32_t>(0x110000), static_cast<char32_t>(0xFFFFFFFF)},
                         charset),
              "??");
  }
}

TEST(CharsetTest, ConvertingInOnePassMatchesDecodingThenEncoding) {
  // Valid text, a JIS X 0212 character without a Shift_JIS form, stray and cut-off bytes, and
  // U+0080, valid EUC-JP-MS with no CP932 form.
  const std::string cases[] = {
      "\xA4\xA2\xAD\xA1\x8E\xD0\r\n", "a\x8F\xB0\xA1z", "a\xFFz\xA4z", "\xA4\xA2\xA4", "\x80",
      std::string(70000, '\xFF')};
  for (const std::string& bytes : cases) {
    EXPECT_EQ(ConvertBytes(bytes, Charset::EucJpMs, Charset::Cp932),
              EncodeText(DecodeBytes(bytes, Charset::EucJpMs), Charset::Cp932));
  }
  EXPECT_EQ(ConvertBytes("a\x8F\xB0\xA1z\x80", Charset::EucJpMs, Charset::Cp932), "a?z?");
  EXPECT_EQ(ConvertBytes(kEucJp, Charset::EucJpMs, Charset::Cp932), kCp932);
  EXPECT_EQ(ConvertBytes(kCp932, Charset::Cp932, Charset::EucJpMs), kEucJp);
  // Half-width katakana take one byte in CP932 and two in EUC-JP.
  std::string kana;
  for (int i = 0; i < 20; ++i) kana += "\x8E\xB1";
  EXPECT_EQ(ConvertBytes(std::string(20, '\xB1'), Charset::Cp932, Charset::EucJpMs), kana);
}

TEST(CharsetTest, DecodeNextStepsOverOneCharacter) {
  const std::string bytes = "a\x8E\xB1\xA4\xA2\x8F\xB0\xA1\xFF\xA4";
  const std::vector<std::pair<char32_t, std::size_t>> steps = {
      {U'a', 1}, {U'ｱ', 3}, {U'あ', 5}, {U'丂', 8}, {U'\uFFFD', 9}, {U'\uFFFD', 10}};
  std::size_t at = 0;
  for (const auto& [character, next] : steps) {
    EXPECT_EQ(DecodeNext(bytes, at, Charset::EucJpMs), character);
    EXPECT_EQ(at, next);
  }
}

// The page's bytes through the composed cells, a code at a time, "?" where no code starts.
Text ThroughComposedCells(const std::string& bytes) {
  const auto& cells = eucjp_through_cp932::Cells();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  Text text;
  for (std::size_t at = 0, length = 0; at < bytes.size(); at += length) {
    const char16_t c = charset_tables::CodeAt<char16_t, eucjp_through_cp932::kNoCode>(
        cells, p + at, bytes.size() - at, length);
    text += c == eucjp_through_cp932::kNoCode ? U'?' : static_cast<char32_t>(c);
  }
  return text;
}

// The one lookup stands for re-encoding as CP932 and decoding that: the same on every sequence of
// one and two bytes and on every three-byte sequence that starts a JIS X 0212 code, which holds
// every code of EUC-JP-MS and every way for one to be cut or broken; but a JIS X 0212 character
// that CP932 cannot hold reads as EUC-JP-MS reads it.
TEST(CharsetTest, ComposedCellsEqualTheTwoStepsOnEveryCode) {
  std::vector<std::string> sequences;
  for (int a = 0; a < 256; ++a) {
    sequences.push_back(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) {
      sequences.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
    }
  }
  for (int b = 0; b < 256; ++b) {
    for (int c = 0; c < 256; ++c) {
      sequences.push_back(std::string{'\x8F', static_cast<char>(b), static_cast<char>(c)});
    }
  }
  int differences = 0;
  int keptFromJisX0212 = 0;
  for (const std::string& bytes : sequences) {
    Text expected =
        DecodeBytes(ConvertBytes(bytes, Charset::EucJpMs, Charset::Cp932), Charset::Cp932);
    const Text euc = DecodeBytes(bytes, Charset::EucJpMs);
    if (bytes.size() == 3 && euc.size() == 1 && euc != U"\uFFFD" &&
        EncodeText(euc, Charset::Cp932) == "?") {
      expected = euc;
      ++keptFromJisX0212;
    }
    if (ThroughComposedCells(bytes) != expected && ++differences <= 5) {
      ADD_FAILURE() << "differs on " << ::testing::PrintToString(bytes);
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(keptFromJisX0212, 5785);
  EXPECT_EQ(ThroughComposedCells("a\x8F\xB0\xA1\x8F\xA2\xC3\xAD\xA1\x80"), U"a丂￤①?");
}

}  // namespace
}  // namespace zumie
