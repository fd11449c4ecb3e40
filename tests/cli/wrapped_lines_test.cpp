#include "app/cli/wrapped_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zumie {
namespace {

using ::testing::ElementsAreArray;

TEST(WrappedLinesTest, BreaksAtSpacesAndBetweenJapaneseCharactersWithinTheWidth) {
  const struct {
    const char32_t* text;
    std::size_t width;
    std::vector<Text> lines;
  } cases[] = {
      {U"one two three", 13, {U"one two three"}},
      {U"one two three", 12, {U"one two", U"three"}},
      {U"one  two   three", 7, {U"one two", U"three"}},
      // Japanese has no spaces: a line breaks between two wide characters, but not inside a run
      // of katakana.
      {U"日記の記事", 6, {U"日記の", U"記事"}},
      {U"日記のアドレス", 8, {U"日記の", U"アドレス"}},
      // Never before a closing mark, nor after an opening one: the break moves back.
      {U"あいう。えお", 6, {U"あい", U"う。え", U"お"}},
      {U"あい(うえ)", 6, {U"あい", U"(うえ)"}},
      // A run of katakana is one word; ASCII beside a wide character may part from it.
      {U"使い方 [オプション]", 12, {U"使い方", U"[オプション]"}},
      {U"既定はUTF-8です", 10, {U"既定は", U"UTF-8です"}},
      // A number stays with the word after it.
      {U"after 1 s and 60 s", 8, {U"after", U"1 s and", U"60 s"}},
      {U"待ちます 60 秒", 10, {U"待ちます", U"60 秒"}},
      // A character of ambiguous width counts two columns.
      {U"①②③", 4, {U"①②", U"③"}},
      // A word wider than the line is cut.
      {U"abcdefgh ij", 4, {U"abcd", U"efgh", U"ij"}},
      {U"one two\nthree", 20, {U"one two", U"three"}},
      {U"", 10, {U""}},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(WrappedLines(c.text, c.width), ElementsAreArray(c.lines)) << ToUtf8(c.text);
  }
}

}  // namespace
}  // namespace zumie
