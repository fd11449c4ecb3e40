/*
 * Switches the process's LC_CTYPE locale through three values and checks the width that
 * LocaleAmbiguousWidth gives for each, then puts the earlier locale back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "app/cli/locale_width.h"

namespace zumie {
namespace {

// The character classes' locale decides: Japanese ones count ambiguous characters wide.
TEST(LocaleWidthTest, AJapaneseLocaleCountsAmbiguousCharactersWide) {
  // Copied to a string because later setlocale calls may overwrite the text behind the returned
  // pointer.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  const struct {
    const char* locale;
    AmbiguousWidth width;
  } cases[] = {{"ja_JP.UTF-8", AmbiguousWidth::Wide},
               {"C.UTF-8", AmbiguousWidth::Narrow},
               {"C", AmbiguousWidth::Narrow}};
  for (const auto& c : cases) {
    if (std::setlocale(LC_CTYPE, c.locale) == nullptr) {
      ADD_FAILURE() << "the C library lacks the locale " << c.locale << " (scripts/bootstrap)";
      continue;
    }
    EXPECT_EQ(LocaleAmbiguousWidth(), c.width) << c.locale;
  }
  // The locale is process-wide, so later tests would otherwise run under the last case's.
  std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
}  // namespace zumie
