#include <windows.h>

#include <gtest/gtest.h>

#include "platform/system_charset.h"

namespace zumie {
namespace {

// A Japanese Windows (Wine under LANG=ja_JP.UTF-8): code page 932, and no best fit, so that a
// character the code page lacks turns into "?" rather than a look-alike (¥ into "\").
TEST(SystemCharsetTest, JapaneseCodePageWithoutBestFit) {
  if (GetACP() != 932) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 932";
  EXPECT_EQ(EncodeForSystem(U"aた＼①"), "a\x82\xBD\x81\x5F\x87\x40");
  EXPECT_EQ(EncodeForSystem(U"¥丂\U0001F600"), "???");
  EXPECT_EQ(EncodeForSystem(Text{U'x', static_cast<char32_t>(0xD800), U'y'}), "x?y");
  EXPECT_EQ(DecodeFromSystem("a\x82\xBD\x81\x5F\x87\x40"), U"aた＼①");
  EXPECT_EQ(EncodeForSystem(U""), "");
  EXPECT_EQ(DecodeFromSystem(""), U"");
}

}  // namespace
}  // namespace zumie
