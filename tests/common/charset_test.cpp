#include "common/charset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace zumie {
namespace {

// たろう, ﾐｹ, ＡＢＣ and ① in each character set.
constexpr char kEucJp[] =
    "\xA4\xBF\xA4\xED\xA4\xA6 \x8E\xD0\x8E\xB9 \xA3\xC1\xA3\xC2\xA3\xC3 \xAD\xA1";
constexpr char kCp932[] = "\x82\xBD\x82\xEB\x82\xA4 \xD0\xB9 \x82\x60\x82\x61\x82\x62 \x87\x40";
constexpr char32_t kText[] = U"たろう ﾐｹ ＡＢＣ ①";

TEST(CharsetTest, DecodesMicrosoftVariants) {
  EXPECT_EQ(DecodeBytes(kEucJp, "EUC-JP-MS"), kText);
  EXPECT_EQ(DecodeBytes(kCp932, "CP932"), kText);
}

TEST(CharsetTest, EncodesMicrosoftVariants) {
  EXPECT_EQ(EncodeText(kText, "CP932"), kCp932);
  EXPECT_EQ(EncodeText(kText, "EUC-JP-MS"), kEucJp);
}

TEST(CharsetTest, EmptyInputGivesEmptyOutput) {
  EXPECT_EQ(DecodeBytes("", "CP932"), U"");
  EXPECT_EQ(EncodeText(U"", "CP932"), "");
}

TEST(CharsetTest, KeepsControlCharactersAndAscii) {
  EXPECT_EQ(DecodeBytes("a\r\nb\rc\nd\t\\~", "CP932"), U"a\r\nb\rc\nd\t\\~");
}

struct InvalidCase {
  const char* name;
  std::string bytes;
  Text decoded;
};

void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.name; }

class InvalidBytesTest : public ::testing::TestWithParam<InvalidCase> {};

// Decoding goes on after every offending byte, which becomes one U+FFFD.
TEST_P(InvalidBytesTest, EachOffendingByteBecomesOneReplacement) {
  EXPECT_EQ(DecodeBytes(GetParam().bytes, "EUC-JP-MS"), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    EucJp, InvalidBytesTest,
    ::testing::Values(InvalidCase{"StrayByte", "a\xFFz", U"a\uFFFDz"},
                      InvalidCase{"LeadBeforeAscii", "\xA4z\xA4\xA2", U"\uFFFDzあ"},
                      InvalidCase{"LeadBeforeLineEnd", "\xA4\r\n", U"\uFFFD\r\n"},
                      InvalidCase{"CutOffAtEnd", "\xA4\xA2\xA4", U"あ\uFFFD"},
                      InvalidCase{"TwoStrayBytes", "\xFF\xFF", U"\uFFFD\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CharsetTest, CharacterWithoutFormBecomesQuestionMark) {
  // 丂 (U+4E02) is in JIS X 0212 but not in Shift_JIS; U+FFFD and emoji are in neither.
  EXPECT_EQ(EncodeText(U"a丂b\uFFFDc\U0001F600d", "CP932"), "a?b?c?d");
  EXPECT_EQ(EncodeText(Text{U'x', static_cast<char32_t>(0xD800), U'y'}, "CP932"), "x?y");
}

TEST(CharsetTest, ConvertsInputLargerThanOneConversionBuffer) {
  Text text;
  for (int i = 0; i < 20000; ++i) text += U"あ①ﾐ\r\n"[i % 5];
  const std::string encoded = EncodeText(text, "CP932");
  EXPECT_EQ(encoded.size(), 20000u / 5 * (2 + 2 + 1 + 2));
  EXPECT_EQ(DecodeBytes(encoded, "CP932"), text);
}

TEST(CharsetTest, ConvertingInOnePassMatchesDecodingThenEncoding) {
  // Valid text, a JIS X 0212 character without a Shift_JIS form, stray and cut-off bytes.
  const std::string cases[] = {"\xA4\xA2\xAD\xA1\x8E\xD0\r\n", "a\x8F\xB0\xA1z", "a\xFFz\xA4z",
                               "\xA4\xA2\xA4", std::string(70000, '\xFF')};
  for (const std::string& bytes : cases) {
    EXPECT_EQ(ConvertBytes(bytes, "EUC-JP-MS", "CP932"),
              EncodeText(DecodeBytes(bytes, "EUC-JP-MS"), "CP932"));
  }
  EXPECT_EQ(ConvertBytes("a\x8F\xB0\xA1z", "EUC-JP-MS", "CP932"), "a?z");
  EXPECT_THROW(ConvertBytes("a", "EUC-JP-MS", "NO-SUCH-CHARSET"), std::runtime_error);
}

TEST(CharsetTest, UnknownCharacterSetThrows) {
  EXPECT_THROW(DecodeBytes("a", "NO-SUCH-CHARSET"), std::runtime_error);
  EXPECT_THROW(EncodeText(U"a", "NO-SUCH-CHARSET"), std::runtime_error);
}

}  // namespace
}  // namespace zumie
