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
using testing::RankRun;

// One entry's comments, each "name time" in the month, the first opening the list.
Text List(const std::vector<std::pair<Text, Text>>& comments, const Text& month) {
  Text list(kListMarker);
  for (std::size_t i = 0; i < comments.size(); ++i) {
    if (i > 0) list += U"<LI>";
    list += comments[i].first + U" " + month + U"/0" + DecimalText(static_cast<long long>(i + 1)) +
            U" " + comments[i].second + U"<BR>" + Text(120, U'あ') + U"\r\n";
  }
  return list + U"</Font></ul>\r\n";
}

// Two months in which one reader writes as "ken" and as "Ｋｅｎ"; the pages say their version, so
// that a second run counts the stored copies.
class RankCommentsTest : public ::testing::Test {
 protected:
  RankCommentsTest() {
    Serve(U"2005/11",
          {List({{U"ken", U"21:00"}, {U"こはる", U"21:05"}, {U"Ｋｅｎ", U"22:10"}}, U"2005/11"),
           List({{U"Ｋｅｎ", U"07:30"}}, U"2005/11")});
    Serve(U"2005/12", {List({{U"こはる", U"08:00"}, {U"ken", U"09:15"}}, U"2005/12")});
    testing::WriteBytes(aliases, "ken = Ｋｅｎ\n");
  }
  void Serve(const Text& month, const std::vector<Text>& lists) {
    Text page = U"<h2>" + Text(120, U'x') + U"</h2>\r\n";
    for (const Text& list : lists) page += list;
    const std::string file = "zumie" + ToUtf8(month.substr(0, 4) + month.substr(5)) + ".html";
    server.RespondVersioned(LoopbackServer::PagePath(file), "ETag: \"" + file + "\"",
                            EncodeText(page, Charset::EucJpMs));
  }
  RankRun Rank(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(),
                     {"--url", server.CgiAddress(), "--from", "2005/11", "--to", "2005/12",
                      "--pause", "0", "--store", store.Path().string()});
    return testing::RunRankCaptured(arguments);
  }
  LoopbackServer server;
  testing::ScopedTempDir folder, store;
  std::filesystem::path aliases = folder.Path() / "aliases.txt";
};

TEST_F(RankCommentsTest, ListsEveryCommentOfAnySpellingOfTheGroupInPageOrder) {
  const char* const kList =
      "2005/11  2005/11/01 21:00  *  ken\n"
      "2005/11  2005/11/03 22:10  -  Ｋｅｎ\n"
      "2005/11  2005/11/01 07:30  *  Ｋｅｎ\n"
      "2005/12  2005/12/02 09:15  -  ken\n";
  for (const char* name : {"ken", "Ｋｅｎ"}) {
    const RankRun run = Rank({"--comments", name, "--aliases", aliases.string()});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.out, kList) << name;
  }
  // Without the alias file, only the name as written.
  EXPECT_EQ(Rank({"--comments", "Ｋｅｎ"}).out,
            "2005/11  2005/11/03 22:10  -  Ｋｅｎ\n"
            "2005/11  2005/11/01 07:30  *  Ｋｅｎ\n");
}

TEST_F(RankCommentsTest, ANameNeverCountedIsSaidOnStandardErrorAndListsNothing) {
  const struct {
    const char* format;
    const char* out;
  } cases[] = {{"text", ""}, {"csv", "month,date_time,first,name\r\n"}, {"json", "[]\n"}};
  for (const auto& c : cases) {
    const RankRun run = Rank({"--comments", "kenn", "--format", c.format});
    EXPECT_EQ(run.status, 0) << c.format;
    EXPECT_EQ(run.out, c.out) << c.format;
    EXPECT_THAT(
        run.errors,
        ::testing::HasSubstr("zumie-rank: no comment of kenn was counted in the months asked for"))
        << c.format;
  }
  EXPECT_THAT(Rank({"--comments", "ken"}).errors,
              ::testing::Not(::testing::HasSubstr("no comment")));
}

TEST_F(RankCommentsTest, FirstListsOnlyTheFirstUnderTheirEntryInEveryFormat) {
  const std::vector<std::string> first = {"--comments", "ken", "--aliases", aliases.string(),
                                          "--first"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = first;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Rank(arguments).out;
  };
  EXPECT_EQ(with({}),
            "2005/11  2005/11/01 21:00  *  ken\n"
            "2005/11  2005/11/01 07:30  *  Ｋｅｎ\n");
  EXPECT_EQ(with({"--format", "csv"}),
            "month,date_time,first,name\r\n"
            "2005/11,2005/11/01 21:00,1,ken\r\n"
            "2005/11,2005/11/01 07:30,1,Ｋｅｎ\r\n");
  EXPECT_EQ(with({"--format", "json"}),
            "[\n"
            "  {\"month\": \"2005/11\", \"date_time\": \"2005/11/01 21:00\", \"first\": true, "
            "\"name\": \"ken\"},\n"
            "  {\"month\": \"2005/11\", \"date_time\": \"2005/11/01 07:30\", \"first\": true, "
            "\"name\": \"Ｋｅｎ\"}\n"
            "]\n");
}

TEST_F(RankCommentsTest, TheStoreAndTheFetchedPagesListTheSame) {
  const std::vector<std::string> list = {"--comments", "ken", "--aliases", aliases.string()};
  const RankRun fetched = Rank(list);
  const RankRun stored = Rank(list);
  EXPECT_EQ(server.NotModifiedCount(LoopbackServer::PagePath("zumie200511.html")), 1);
  EXPECT_EQ(stored.out, fetched.out);
  std::vector<std::string> offline = list, noStore = list;
  offline.push_back("--offline");
  noStore.push_back("--no-store");
  EXPECT_EQ(Rank(offline).out, fetched.out);
  const std::vector<std::string> base = {"--url", server.CgiAddress(), "--from",  "2005/11",
                                         "--to",  "2005/12",           "--pause", "0"};
  std::vector<std::string> plain = base;
  plain.insert(plain.end(), noStore.begin(), noStore.end());
  EXPECT_EQ(testing::RunRankCaptured(plain).out, fetched.out);
}

}  // namespace
}  // namespace zumie
