/*
 * Checks the reader of alias files, which turns each line "shown name = other names" into a group,
 * and the writer that quotes names so they read back unchanged. Bad input is expected as an
 * AliasFileError with its kind, line number and a shortened quote of the line. A file that cannot
 * be read gives a system or runtime error instead, and a stop callback ends a long read with
 * ShutdownRequested.
 */
#include "aliases/alias_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "common/event_pump.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

using Names = std::vector<Text>;

TEST(AliasSetTest, ReadsOnePersonALineSkippingCommentsAndBlankLines) {
  // Covers a byte order mark, both kinds of line end, a line of only blanks including the
  // ideographic space, a name repeated within its line, doubled quotation marks and a last line
  // without an end.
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
  // Comment and blank lines count too, so the number matches what an editor shows.
  EXPECT_EQ(set.Groups()[1].line, 5);
  EXPECT_EQ(set.Groups()[2].names, (Names{U"まる こ ", U"a, \"b\" = c", U"まるこ"}));
  EXPECT_EQ(set.ShownNameOf(U"けん"), U"ken");
  EXPECT_EQ(set.ShownNameOf(U"ken"), U"ken");
  // Names are matched exactly, with no folding of case; a name in no group is its own shown name.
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
  // An equals sign inside quotation marks does not separate names, and a name may occur in one
  // group only, be it as the shown name or as another. Some messages are given in part, as the
  // check below looks for a substring.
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
      ADD_FAILURE() << "read without an error";
    } catch (const AliasFileError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      EXPECT_EQ(error.line(), c.line);
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// A line written for the file reads back as the same names, whatever they hold.
TEST(AliasSetTest, WrittenLinesReadBackExactly) {
  // Each name but the last needs quoting: for a blank at an end, a separator, a quotation mark or
  // a leading "#". A blank inside まる こ needs none.
  const Names names = {U"　ken", U"ken ", U"a=b", U"c,d", U"say \"hi\"", U"#1", U"まる こ"};
  const Text line = AliasFileLine(names);
  EXPECT_EQ(line, U"\"　ken\" = \"ken \", \"a=b\", \"c,d\", \"say \"\"hi\"\"\", \"#1\", まる こ");
  const AliasSet set = AliasSet::Read(ToUtf8(line));
  ASSERT_EQ(set.Groups().size(), 1u);
  EXPECT_EQ(set.Groups()[0].names, names);
}

// A bad line of megabytes is quoted by its start, and so is a name in two groups.
TEST(AliasSetTest, AnErrorQuotesAtMostTheFirstCharactersOfTheLine) {
  const Text longName(100000, U'け');
  const Text quoted = Text(AliasFileError::kMaxQuoted, U'け') + U"…";
  struct Case {
    std::string file;
    Text lineText;
    Text name;
  };
  // The limit counts characters, not UTF-8 bytes. "みけ = " takes five of them, leaving kMaxQuoted -
  // 5 for the name, and a line of exactly kMaxQuoted gets no ellipsis.
  const Case cases[] = {
      {ToUtf8(longName), quoted, {}},
      {"ken = " + ToUtf8(longName) + "\nみけ = " + ToUtf8(longName) + "\n",
       U"みけ = " + Text(AliasFileError::kMaxQuoted - 5, U'け') + U"…", quoted},
      {"ken = Ｋｅｎ\n" + ToUtf8(Text(AliasFileError::kMaxQuoted, U'x')),
       Text(AliasFileError::kMaxQuoted, U'x'),
       {}},
  };
  for (const Case& c : cases) {
    try {
      AliasSet::Read(c.file);
      ADD_FAILURE() << "read without an error";
    } catch (const AliasFileError& error) {
      EXPECT_EQ(error.lineText(), c.lineText);
      EXPECT_EQ(error.name(), c.name);
      EXPECT_LT(std::string(error.what()).size(), 1000u);
      EXPECT_NE(std::string(error.what()).find(ToUtf8(c.lineText)), std::string::npos);
    }
  }
}

// Asked at each line and within a line of many names, so that a signal ends a long read.
TEST(AliasSetTest, TheReadStopsOnceAskedTo) {
  std::string oneLine = "ken = Ｋｅｎ";
  for (int i = 0; i < 20000; ++i) oneLine += ", name" + std::to_string(i);
  for (const std::string& file : {std::string("ken = Ｋｅｎ\nみけ = ミケ\n"), oneLine}) {
    // The first question, at the first line, goes on; the second comes before the file's end.
    int asked = 0;
    // Answers false to the first question and true to the second. A count of 2 afterwards shows
    // that nothing is asked once the read has been told to stop.
    const auto stop = [&] { return asked++ >= 1; };
    EXPECT_THROW(AliasSet::Read(file, stop), ShutdownRequested);
    EXPECT_EQ(asked, 2);
  }
  const AliasSet whole = AliasSet::Read(oneLine, [] { return false; });
  ASSERT_EQ(whole.Groups().size(), 1u);
  // The 20000 generated names plus ken and Ｋｅｎ.
  EXPECT_EQ(whole.Groups()[0].names.size(), 20002u);
}

TEST(AliasSetTest, AFileThatCannotBeOpenedIsAnError) {
  const std::filesystem::path missing =
      std::filesystem::temp_directory_path() / "zumie-no-such-aliases.txt";
  // Clears away a file left under this name, which would make the open succeed.
  std::filesystem::remove(missing);
  // The system's cause comes with it, so that a path mistyped is told from a file unreadable.
  try {
    AliasSet::ReadFile(missing);
    ADD_FAILURE() << missing << " read as an alias file";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(std::string(error.what()),
              "cannot open the file: " +
                  std::make_error_code(std::errc::no_such_file_or_directory).message());
  }
}

// A folder is no empty file, and a device might never end.
TEST(AliasSetTest, AFolderOrADeviceIsAnError) {
  testing::ScopedTempDir folder;
  struct Case {
    std::filesystem::path path;
    const char* words;
  };
  std::vector<Case> cases = {{folder.Path(), "a folder, not an alias file"}};
  // Added only where the system has this device; elsewhere the folder is the one case.
  if (std::filesystem::is_character_file("/dev/zero")) {
    cases.push_back({"/dev/zero", "not a regular file"});
  }
  for (const Case& c : cases) {
    try {
      AliasSet::ReadFile(c.path);
      ADD_FAILURE() << c.path << " read as an alias file";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.words);
    }
  }
}

}  // namespace
}  // namespace zumie
