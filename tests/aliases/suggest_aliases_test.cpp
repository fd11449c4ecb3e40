#include "aliases/suggest_aliases.h"

#include <gtest/gtest.h>

#include <set>

namespace zumie {
namespace {

using Names = std::vector<Text>;

void Count(CommenterTable& table, std::u32string_view name, int times = 1) {
  table.AddComments(name, times, U"2005/12");
}

// Spellings that the platform's Unicode library must find to be one name, and ones it must keep
// apart. The Linux build (ICU) and the Windows build (NormalizeString, LCMapStringEx) both run it.
TEST(SuggestAliasesTest, FindsTheSameSpellingsWithThePlatformsUnicodeLibrary) {
  const std::vector<Names> groups = {
      {U"ken", U"Ｋｅｎ", U"KEN", U"ｋｅｎ", U"\u3000ken", U"ken\u3000", U" Ken "},
      {U"ｶﾀｶﾅ", U"カタカナ"},
      {U"ｶﾞｯﾂ", U"ガッツ", U"ｶ\uFF9Eｯﾂ"},
      {U"ﾊﾟﾊﾟ", U"パパ"},
      {U"ゆき①", U"ゆき1", U"ゆき１"},
      {U"㈱山田", U"(株)山田"},
      {U"㌔", U"キロ"},
      {U"Ａｂｃ１２３", U"abc123"},
      {U"Ｍａｒｙ－Ａｎｎ", U"mary-ann"},
      {U"école", U"E\u0301COLE"},
      {U"Ⅻ世", U"xii世"},
      {U"ΣΟΦΙΑ", U"σοφια"},
      {U"ПЁТР", U"пётр"},
  };
  // Apart: hiragana and katakana, a space inside a name, another name, and "ß", which lower
  // case keeps.
  const std::vector<Names> apart = {{U"ミケ"}, {U"みけ"},   {U"まる こ"}, {U"まるこ"},
                                    {U"keno"}, {U"Straße"}, {U"STRASSE"}};
  CommenterTable table;
  for (const auto* list : {&groups, &apart}) {
    for (const Names& names : *list) {
      for (const Text& name : names) Count(table, name);
    }
  }
  std::set<std::set<Text>> found;
  for (const AliasSuggestion& suggestion :
       SuggestAliases(table, AliasSet(), {}, PlatformUnicodeFolding())) {
    found.emplace(suggestion.names.begin(), suggestion.names.end());
  }
  std::set<std::set<Text>> expected;
  for (const Names& names : groups) expected.emplace(names.begin(), names.end());
  EXPECT_EQ(found, expected);
}

// The names taken as their own spelling key without the library are the library's keys too: every
// such character alone, every pair of kana, and kana beside ASCII.
TEST(SpellingKeyTest, ANameTakenAsItsOwnKeyIsTheLibrarysKey) {
  const UnicodeFolding& folding = PlatformUnicodeFolding();
  const auto libraryKey = [&](std::u32string_view name) {
    return folding.Nfkc(folding.Lowercase(folding.Nfkc(name)));
  };
  std::size_t own = 0;
  for (char32_t c = 1; c <= 0xFFFF; ++c) {
    const std::u32string_view name(&c, 1);
    if (c == U' ' || !IsOwnSpellingKey(name)) continue;
    ++own;
    EXPECT_EQ(libraryKey(name), name) << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_GT(own, 20000u);
  Text kana;
  for (char32_t c = 0x3041; c <= 0x30FF; ++c) {
    if (IsOwnSpellingKey(std::u32string_view(&c, 1))) kana += c;
  }
  for (const char32_t a : kana + U"a1-") {
    for (const char32_t b : kana) {
      const Text pair = {a, b};
      EXPECT_TRUE(IsOwnSpellingKey(pair));
      EXPECT_EQ(libraryKey(pair), pair);
    }
  }
  for (const Text& other : {Text(U"Ken"), Text(U" ken"), Text(U"ken "), Text(U"ｋｅｎ"),
                            Text(U"か\u3099"), Text(U"ゆき①"), Text(U"\u3000ゆき")}) {
    EXPECT_FALSE(IsOwnSpellingKey(other));
  }
}

TEST(SuggestAliasesTest, PutsTheMostCountedSpellingFirstAndTheLargestGroupsFirst) {
  CommenterTable table;
  Count(table, U"ｶﾀｶﾅ");
  Count(table, U"ken", 2);
  Count(table, U"カタカナ", 3);
  Count(table, U"Ｋｅｎ", 3);
  Count(table, U"KEN", 2);
  Count(table, U"ひとり", 9);
  const auto suggestions = SuggestAliases(table, AliasSet(), {}, PlatformUnicodeFolding());
  ASSERT_EQ(suggestions.size(), 2u);
  EXPECT_EQ(suggestions[0].names, (Names{U"Ｋｅｎ", U"ken", U"KEN"}));
  EXPECT_EQ(suggestions[0].comments, 7);
  EXPECT_EQ(suggestions[1].names, (Names{U"カタカナ", U"ｶﾀｶﾅ"}));
  EXPECT_EQ(AliasSuggestionLines(suggestions, {}), U"Ｋｅｎ = ken, KEN\nカタカナ = ｶﾀｶﾅ\n");
}

// A name that holds a line break cannot be written as a line of the file: it is never suggested,
// with a spelling of its own or not.
TEST(SuggestAliasesTest, NeverSuggestsANameThatHoldsALineBreak) {
  CommenterTable table;
  for (const char32_t* name : {U"ab\ncd", U"AB\nCD", U"x\r", U"X\r", U"ken", U"KEN"}) {
    Count(table, name);
  }
  const auto suggestions = SuggestAliases(table, AliasSet(), {}, PlatformUnicodeFolding());
  EXPECT_EQ(AliasSuggestionLines(suggestions, {}), U"ken = KEN\n");
}

// A variant of a group of the file brings the whole group, which keeps its shown name, with the
// lines it replaces; a group the file has already is not suggested again.
TEST(SuggestAliasesTest, AVariantOfAGroupOfTheFileSuggestsTheGroupWhole) {
  CommenterTable table;
  Count(table, U"KEN", 5);
  Count(table, U"けん");
  Count(table, U"ミケ");
  Count(table, U"ﾐｹ");
  Count(table, U"\u3000ミケ", 2);
  Count(table, U"ぽち");
  Count(table, U"ポチ");
  const AliasSet aliases = AliasSet::Read("# 別名\nken = けん\nミケ = ﾐｹ\nぽち=ポチ\n");
  const auto suggestions = SuggestAliases(table, aliases, {}, PlatformUnicodeFolding());
  ASSERT_EQ(suggestions.size(), 2u);
  EXPECT_EQ(suggestions[0].names, (Names{U"ken", U"KEN", U"けん"}));
  EXPECT_EQ(suggestions[0].replacesLines, (std::vector<int>{2}));
  EXPECT_EQ(suggestions[1].names, (Names{U"ミケ", U"\u3000ミケ", U"ﾐｹ"}));
  EXPECT_EQ(AliasSuggestionLines(suggestions,
                                 [](const std::vector<int>& lines) {
                                   return U"line " + DecimalText(lines.front());
                                 }),
            U"# line 2\nken = KEN, けん\n# line 3\nミケ = \"\u3000ミケ\", ﾐｹ\n");
  EXPECT_TRUE(SuggestAliases(table, aliases, {U"けん", U"ミケ"}, PlatformUnicodeFolding()).empty());
}

}  // namespace
}  // namespace zumie
