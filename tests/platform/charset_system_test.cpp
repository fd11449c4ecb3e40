#include <gtest/gtest.h>

#include <clocale>

#include "platform/system_charset.h"

namespace zumie {
namespace {

// The C locale (the tests run under it unless they set another) reads and writes UTF-8.
TEST(SystemCharsetTest, CLocaleIsUtf8) {
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  EXPECT_EQ(EncodeForSystem(U"a＼①"), "a\xEF\xBC\xBC\xE2\x91\xA0");
  EXPECT_EQ(DecodeFromSystem("a\xEF\xBC\xBC\xE2\x91\xA0\xFF"), U"a＼①\uFFFD");
}

}  // namespace
}  // namespace zumie
