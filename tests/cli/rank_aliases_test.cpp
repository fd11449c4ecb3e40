#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/charset.h"
#include "loopback/loopback_server.h"
#include "tally/scan_page.h"
#include "tests/cli/rank_run.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

using loopback::LoopbackServer;
using ::testing::HasSubstr;
using testing::RankRun;

// A comment's text long enough that, in the first-comment ranking, no later comment of a list
// makes a name of its own.
const Text kLongComment = U"<BR>" + Text(120, U'あ');

// A list of comments of the month, one a name.
Text List(const std::vector<Text>& names, const Text& month) {
  Text list(kListMarker);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += U"<LI>";
    list += names[i] + U" " + month + U"/01 21:00" + kLongComment + U"\r\n";
  }
  return list + U"</Font></ul>\r\n";
}

// Two months of a diary whose readers write their names several ways.
class RankAliasesTest : public ::testing::Test {
 protected:
  RankAliasesTest() {
    Serve(U"2005/11", {List({U"ken", U"Ｋｅｎ", U"ｶﾀｶﾅ"}, U"2005/11"),
                       List({U"KEN", U"カタカナ", U"\u3000ken", U"こはる"}, U"2005/11")});
    Serve(U"2005/12", {List({U"Ｋｅｎ", U"ken"}, U"2005/12"),
                       List({U"カタカナ", U"ｶﾀｶﾅ", U"こはる"}, U"2005/12")});
    testing::WriteBytes(aliases,
                        "# 別名\nken = Ｋｅｎ, KEN, \"\xE3\x80\x80ken\"\nカタカナ = ｶﾀｶﾅ\n");
  }
  void Serve(const Text& month, const std::vector<Text>& lists) {
    Text page = U"<h2>" + month + U" の日記</h2>" + Text(120, U'x') + U"\r\n";
    for (const Text& list : lists) page += U"<h3>" + Text(110, U'y') + U"</h3>\r\n" + list;
    const std::string file = "zumie" + ToUtf8(month.substr(0, 4) + month.substr(5)) + ".html";
    server.RespondBody(LoopbackServer::PagePath(file), EncodeText(page, Charset::EucJpMs));
  }
  RankRun Rank(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(),
                     {"--url", server.CgiAddress(), "--from", "2005/11", "--to", "2005/12"});
    return testing::RunRankCaptured(arguments);
  }
  LoopbackServer server;
  testing::ScopedTempDir folder;
  std::filesystem::path aliases = folder.Path() / "aliases.txt";
};

// Counts worked out by hand from the two pages above.
TEST_F(RankAliasesTest, MergesEveryGroupInEveryFormat) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  };
  const std::string file = aliases.string();
  const Case cases[] = {
      // Case, width, a space, a four-way group, and half-width katakana; per month, summed.
      {{"--aliases", file, "--format", "tsv", "--by-month"},
       "順位\t名前\t回数\t日付\t2005/11\t2005/12\n"
       "1\tken\t6\t2005/12\t4\t2\n"
       "2\tカタカナ\t4\t2005/12\t2\t2\n"
       "3\tこはる\t2\t2005/12\t1\t1\n"},
      // The first comments: ken's in 2005/11 under two spellings, Ｋｅｎ's in 2005/12.
      {{"--aliases", file, "--first", "--format", "csv", "--by-month"},
       "ken,3,2005/12,2,1\r\nカタカナ,1,2005/12,0,1\r\n"},
      // Any spelling of the group leaves the whole group out.
      {{"--aliases", file, "--format", "json", "--exclude", "\xE3\x80\x80ken"},
       "[\n"
       "  {\"rank\": 1, \"name\": \"カタカナ\", \"count\": 4, \"last_month\": \"2005/12\"},\n"
       "  {\"rank\": 2, \"name\": \"こはる\", \"count\": 2, \"last_month\": \"2005/12\"}\n"
       "]\n"},
      {{"--aliases", file, "--exclude", "ｶﾀｶﾅ", "--exclude", "こはる"},
       "順位  名前  回数  日付\n"
       "   1  ken      6  2005/12\n"},
      // Without the file, every spelling is a name of its own.
      {{"--format", "csv"},
       "ken,2,2005/12\r\nＫｅｎ,2,2005/12\r\nｶﾀｶﾅ,2,2005/12\r\nKEN,1,2005/11\r\n"
       "カタカナ,2,2005/12\r\n\u3000ken,1,2005/11\r\nこはる,2,2005/12\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const RankRun run = Rank(c.arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.out, c.out);
  }
}

// The earlier period is merged by the same file, so that each group moves against its own
// earlier rank: in 2005/11 ken 4, カタカナ 2, こはる 1; in 2005/12 ken 2, カタカナ 2, こはる 1.
TEST_F(RankAliasesTest, CompareMergesTheEarlierPeriodByTheSameFile) {
  const RankRun run =
      testing::RunRankCaptured({"--url", server.CgiAddress(), "--month", "2005/12", "--compare",
                                "--aliases", aliases.string(), "--format", "tsv"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.out,
            "順位\t変動\t前回\t名前\t回数\t日付\n"
            "1\t→\t1\tken\t2\t2005/12\n"
            "1\t↑1\t2\tカタカナ\t2\t2005/12\n"
            "3\t→\t3\tこはる\t1\t2005/12\n");
}

TEST_F(RankAliasesTest, SuggestsTheVariantsAsLinesOfTheFile) {
  const RankRun run = Rank({"--suggest-aliases"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "ken = Ｋｅｎ, KEN, \"\xE3\x80\x80ken\"\nｶﾀｶﾅ = カタカナ\n");
  // With the file, what it has already is not suggested again; a new variant brings its group.
  testing::WriteBytes(aliases, "ken = Ｋｅｎ, KEN\nカタカナ = ｶﾀｶﾅ\n");
  EXPECT_EQ(Rank({"--suggest-aliases", "--aliases", aliases.string()}).out,
            "# replaces line 1\nken = Ｋｅｎ, KEN, \"\xE3\x80\x80ken\"\n");
  EXPECT_EQ(Rank({"--suggest-aliases", "--format", "csv"}).status, 2);
}

// The suggestions written over the alias file would lose the user's groups: however the two
// options spell the file, the run stops before any fetch and leaves it as it was.
TEST_F(RankAliasesTest, TheAliasFileNamedAsAnOutputToo) {
  const std::string before = testing::ReadBytes(aliases);
  std::filesystem::create_directory(folder.Path() / "sub");
  const std::filesystem::path hardLink = folder.Path() / "sub" / "linked.txt";
  std::filesystem::create_hard_link(aliases, hardLink);
  const std::filesystem::path dotted = folder.Path() / "sub" / ".." / "aliases.txt";
  struct Case {
    std::vector<std::string> arguments;
    std::string words;
  };
  const Case cases[] = {
      {{"--aliases", aliases.string(), "--suggest-aliases", "--output", dotted.string()},
       "--aliases and --output name the same file: " + dotted.string()},
      {{"--aliases", aliases.string(), "--chart", hardLink.string()},
       "--aliases and --chart name the same file: " + hardLink.string()},
      {{"--output", aliases.string(), "--chart", hardLink.string()},
       "--output and --chart name the same file: " + hardLink.string()},
  };
  for (const Case& c : cases) {
    const RankRun run = Rank(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.errors, HasSubstr("zumie-rank: " + c.words + "\n"));
    EXPECT_EQ(testing::ReadBytes(aliases), before);
  }
  EXPECT_EQ(server.RequestCount(LoopbackServer::PagePath("zumie200511.html")), 0);
}

TEST_F(RankAliasesTest, ABrokenFileStopsTheRunBeforeAnyFetch) {
  testing::WriteBytes(aliases, "ken = Ｋｅｎ\r\nけん\r\n");
  const RankRun broken = Rank({"--aliases", aliases.string()});
  EXPECT_EQ(broken.status, 2);
  EXPECT_EQ(broken.out, "");
  EXPECT_EQ(broken.errors,
            "zumie-rank: " + aliases.string() + ": line 2: no \"=\" after the name shown: けん\n");
  EXPECT_EQ(server.RequestCount(LoopbackServer::PagePath("zumie200511.html")), 0);

  const RankRun missing = Rank({"--aliases", (folder.Path() / "none.txt").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_THAT(missing.errors, HasSubstr("none.txt: cannot open the file"));

  const RankRun folderGiven = Rank({"--aliases", folder.Path().string()});
  EXPECT_EQ(folderGiven.status, 2);
  EXPECT_EQ(folderGiven.errors,
            "zumie-rank: " + folder.Path().string() + ": a folder, not an alias file\n");
  EXPECT_EQ(server.RequestCount(LoopbackServer::PagePath("zumie200511.html")), 0);
}

}  // namespace
}  // namespace zumie
