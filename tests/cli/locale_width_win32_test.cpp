#include <gtest/gtest.h>

#include "app/cli/locale_width.h"

namespace zumie {
namespace {

// The tests run as on a Japanese Windows, code page 932: ambiguous characters count wide.
TEST(LocaleWidthTest, AJapaneseWindowsCountsAmbiguousCharactersWide) {
  EXPECT_EQ(LocaleAmbiguousWidth(), AmbiguousWidth::Wide);
}

}  // namespace
}  // namespace zumie
