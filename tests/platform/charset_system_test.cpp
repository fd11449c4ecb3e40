#include <gtest/gtest.h>

#include <clocale>

#include "platform/iconv_charset.h"
#include "platform/system_charset.h"

namespace zumie {
namespace {

// The C locale (the tests run under it unless they set another) reads and writes UTF-8.
TEST(SystemCharsetTest, CLocaleIsUtf8) {
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  EXPECT_EQ(EncodeForSystem(U"a＼①"), "a\xEF\xBC\xBC\xE2\x91\xA0");
  EXPECT_EQ(DecodeFromSystem("a\xEF\xBC\xBC\xE2\x91\xA0\xFF"), U"a＼①\uFFFD");
}

// UTF-8 is written without iconv where it can be: the bytes are iconv's all the same, for every
// scalar value and for the values iconv writes in its own way or as "?".
TEST(SystemCharsetTest, Utf8IsWrittenAsIconvWritesIt) {
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  Text everyScalar;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c < 0xD800 || c > 0xDFFF) everyScalar += c;
  }
  EXPECT_TRUE(EncodeForSystem(everyScalar) == IconvEncodeText(everyScalar, "UTF-8"));
  for (const char32_t other : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    Text text = U"a";
    text += other;
    text += U"あ";
    EXPECT_EQ(EncodeForSystem(text), IconvEncodeText(text, "UTF-8"))
        << std::hex << static_cast<unsigned>(other);
  }
}

}  // namespace
}  // namespace zumie
