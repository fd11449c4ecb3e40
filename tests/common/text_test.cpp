#include "common/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zumie {
namespace {

TEST(Utf8Test, RoundTripsJapaneseAndAstralCharacters) {
  const Text text = U"たろう ﾐｹ ＡＢＣ ① a\r\n\U0001F600";
  const std::string bytes = ToUtf8(text);
  EXPECT_EQ(bytes, "たろう ﾐｹ ＡＢＣ ① a\r\n\xF0\x9F\x98\x80");
  EXPECT_EQ(FromUtf8(bytes), text);
}

TEST(Utf8Test, EncodesEachLengthAtItsBoundaries) {
  EXPECT_EQ(ToUtf8(U"\u007F"), "\x7F");
  EXPECT_EQ(ToUtf8(U"\u0080"), "\xC2\x80");
  EXPECT_EQ(ToUtf8(U"\u07FF"), "\xDF\xBF");
  EXPECT_EQ(ToUtf8(U"\u0800"), "\xE0\xA0\x80");
  EXPECT_EQ(ToUtf8(U"\uFFFF"), "\xEF\xBF\xBF");
  EXPECT_EQ(ToUtf8(U"\U00010000"), "\xF0\x90\x80\x80");
  EXPECT_EQ(ToUtf8(U"\U0010FFFF"), "\xF4\x8F\xBF\xBF");
}

TEST(Utf8Test, EncodesNonScalarValuesAsReplacement) {
  const Text text{U'a', static_cast<char32_t>(0xD800), static_cast<char32_t>(0x110000), U'z'};
  EXPECT_EQ(ToUtf8(text), "a\xEF\xBF\xBD\xEF\xBF\xBDz");
}

struct MalformedCase {
  const char* name;
  std::string bytes;
  Text decoded;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedUtf8Test : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedUtf8Test, EachMalformedSequenceBecomesOneReplacement) {
  EXPECT_EQ(FromUtf8(GetParam().bytes), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedUtf8Test,
    ::testing::Values(MalformedCase{"LoneContinuation", "a\x80z", U"a\uFFFDz"},
                      MalformedCase{"InvalidLead", "a\xFFz", U"a\uFFFDz"},
                      MalformedCase{"OverlongTwoByteLead", "\xC0\xAF", U"\uFFFD\uFFFD"},
                      MalformedCase{"OverlongThreeByte", "\xE0\x80\xAFz", U"\uFFFDz"},
                      MalformedCase{"Surrogate", "\xED\xA0\x80z", U"\uFFFDz"},
                      MalformedCase{"AboveUnicode", "\xF4\x90\x80\x80z", U"\uFFFDz"},
                      MalformedCase{"BrokenBySingleByte", "\xE3\x81z", U"\uFFFDz"},
                      MalformedCase{"CutOffAtEnd", "a\xE3\x81", U"a\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecimalTextTest, WritesDigitsWithSignWhenNegative) {
  EXPECT_EQ(DecimalText(0), U"0");
  EXPECT_EQ(DecimalText(2147483647), U"2147483647");
  EXPECT_EQ(DecimalText(-42), U"-42");
  EXPECT_EQ(DecimalText(LLONG_MIN), U"-9223372036854775808");
}

TEST(TextTest, ZeroPaddedKeepsTheSignBeforeTheZeros) {
  EXPECT_EQ(ZeroPadded(9, 2), U"09");
  EXPECT_EQ(ZeroPadded(12, 2), U"12");
  EXPECT_EQ(ZeroPadded(123, 2), U"123");
  EXPECT_EQ(ZeroPadded(-1, 2), U"-01");
  EXPECT_EQ(ZeroPadded(0, 4), U"0000");
  EXPECT_EQ(ZeroPadded(-9223372036854775807LL - 1, 2), U"-9223372036854775808");
}

TEST(TextTest, ReadWholeNumberTakesSpacesASignAndDigitsOnly) {
  const std::vector<std::pair<Text, std::optional<long long>>> cases = {
      {U"09", 9},
      {U"  5", 5},
      {U"+12", 12},
      {U" -1", -1},
      {U"9223372036854775807", LLONG_MAX},
      {U"-9223372036854775808", LLONG_MIN},
      {U"9223372036854775808", std::nullopt},
      {U"-9223372036854775809", std::nullopt},
      {U"", std::nullopt},
      {U"  ", std::nullopt},
      {U"-", std::nullopt},
      {U"1 ", std::nullopt},
      {U"1.5", std::nullopt},
      {U"０９", std::nullopt},
      {U"--1", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ReadWholeNumber(text), expected) << ToUtf8(text);
  }
}

}  // namespace
}  // namespace zumie
