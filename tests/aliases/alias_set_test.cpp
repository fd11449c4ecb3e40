/*
 * Pins the text format of the alias file from both sides: AliasSet::Read turns lines of the form
 * shown = other, other into groups with their line numbers, and AliasFileLine writes a group as a
 * line that Read gives back unchanged. A line that breaks the format raises an AliasFileError with
 * its kind, line and message; a file that cannot be opened raises a runtime_error.
 */
#include "aliases/alias_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zumie {
namespace {

using Names = std::vector<Text>;

TEST(AliasSetTest, ReadsOnePersonALineSkippingCommentsAndBlankLines) {
  const AliasSet set = AliasSet::Read(
      "\xEF\xBB\xBF# 別名ファイル\r\n"
      "ken = Ｋｅｎ, けん\r\n"
      "\r\n"
      "  \t\xE3\x80\x80\n"
      "ｶﾀｶﾅ=カタカナ,ｶﾀｶﾅ\n"
      "  # an indented comment\n"
      "\"まる こ \" = \"a, \"\"b\"\" = c\", まるこ");
  ASSERT_EQ(set.Groups().size(), 3u);
  EXPECT_EQ(set.Groups()[0].names, (Names{U"ken", U"Ｋｅｎ", U"けん"}));
  EXPECT_EQ(set.Groups()[0].line, 2);
  EXPECT_EQ(set.Groups()[1].names, (Names{U"ｶﾀｶﾅ", U"カタカナ"}));
  EXPECT_EQ(set.Groups()[1].line, 5);
  EXPECT_EQ(set.Groups()[2].names, (Names{U"まる こ ", U"a, \"b\" = c", U"まるこ"}));
  EXPECT_EQ(set.ShownNameOf(U"けん"), U"ken");
  EXPECT_EQ(set.ShownNameOf(U"ken"), U"ken");
  // A name in no group is shown as itself; the lookup minds case, so KEN is not ken.
  EXPECT_EQ(set.ShownNameOf(U"KEN"), U"KEN");
  EXPECT_EQ(set.GroupOf(U"KEN"), nullptr);
  EXPECT_TRUE(AliasSet::Read("# nothing\n\n").empty());
}

TEST(AliasSetTest, EachBadLineIsNamedWithItsNumberAndText) {
  struct Case {
    std::string file;
    AliasFileError::Kind kind;
    int line;
    std::string message;
  };
  using Kind = AliasFileError::Kind;
  const Case cases[] = {
      {"ken = Ｋｅｎ\nけん\n", Kind::NoEquals, 2, "line 2: no \"=\" after the name shown: けん"},
      {"# a\n\"ken = Ｋｅｎ\"\n", Kind::NoEquals, 2,
       "line 2: no \"=\" after the name shown: \"ken = Ｋｅｎ\""},
      {"= Ｋｅｎ\n", Kind::EmptyName, 1, "line 1: an empty name: = Ｋｅｎ"},
      {"ken =\n", Kind::EmptyName, 1, "line 1: an empty name: ken ="},
      {"ken = Ｋｅｎ,, けん\n", Kind::EmptyName, 1, "line 1: an empty name: ken = Ｋｅｎ,, けん"},
      {"ken = Ｋｅｎ, \xE3\x80\x80\n", Kind::EmptyName, 1, "line 1: an empty name"},
      {"ken = \"\"\n", Kind::EmptyName, 1, "line 1: an empty name"},
      {"ken = Ｋｅｎ\r\nみけ = ミケ\r\nけん = Ｋｅｎ\r\n", Kind::NameInTwoGroups, 3,
       "line 3: \"Ｋｅｎ\" is already in the group of line 1: けん = Ｋｅｎ"},
      {"ken = Ｋｅｎ\nＫｅｎ = KEN\n", Kind::NameInTwoGroups, 2,
       "line 2: \"Ｋｅｎ\" is already in the group of line 1"},
      {"ken = \"Ｋｅｎ\n", Kind::BadQuotes, 1, "line 1: a quotation mark that is not closed"},
      {"ken = \"Ｋｅｎ\" x, けん\n", Kind::BadQuotes, 1, "or text after one: ken = \"Ｋｅｎ\" x"},
      {"ken = \x82\xaf\x82\xf1\n", Kind::NotUtf8, 1, "line 1: not UTF-8 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      AliasSet::Read(c.file);
      // Reached when Read returns normally, which would otherwise let the case pass with nothing
      // checked.
      ADD_FAILURE() << "read without an error";
    } catch (const AliasFileError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      EXPECT_EQ(error.line(), c.line);
      // A substring is enough, so a row may give just the telling part of a long message.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// A line written for the file reads back as the same names, whatever they hold.
TEST(AliasSetTest, WrittenLinesReadBackExactly) {
  // A space at either end, "=", a comma, a quotation mark or a leading "#" brings quotes, with
  // inner quotation marks doubled; the inner space of まる こ needs none.
  const Names names = {U"　ken", U"ken ", U"a=b", U"c,d", U"say \"hi\"", U"#1", U"まる こ"};
  const Text line = AliasFileLine(names);
  EXPECT_EQ(line, U"\"　ken\" = \"ken \", \"a=b\", \"c,d\", \"say \"\"hi\"\"\", \"#1\", まる こ");
  const AliasSet set = AliasSet::Read(ToUtf8(line));
  ASSERT_EQ(set.Groups().size(), 1u);
  EXPECT_EQ(set.Groups()[0].names, names);
}

TEST(AliasSetTest, AFileThatCannotBeOpenedIsAnError) {
  const std::filesystem::path missing =
      std::filesystem::temp_directory_path() / "zumie-no-such-aliases.txt";
  // Clears a file left under that name, which would let the open succeed.
  std::filesystem::remove(missing);
  EXPECT_THROW(AliasSet::ReadFile(missing), std::runtime_error);
}

}  // namespace
}  // namespace zumie
