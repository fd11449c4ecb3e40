/*
 * Drives zumie-rank from its argument list to its exit status, report and messages, and checks the
 * parts beneath it on their own. Option tests call the parser alone, the refused arguments go
 * through the parser and through the whole command, and a table of texts pins the display widths
 * that the aligned table relies on. The remaining tests run the command against a loopback server
 * that holds a sample diary; a test replaces single pages before its run to set up known names,
 * encodings or failures. Expected reports are written out byte for byte, so a change of spacing,
 * order or line ending shows here. Status 0 means success, 1 a month or file that failed, and 2
 * arguments that were refused.
 */
#include "app/cli/rank_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "app/cli/locale_width.h"
#include "app/cli/rank_options.h"
#include "common/charset.h"
#include "common/path_text.h"
#include "loopback/loopback_server.h"
#include "platform/system_charset.h"
#include "report/append_text.h"
#include "report/display_width.h"
#include "tally/scan_page.h"
#include "tests/cli/rank_run.h"
#include "tests/support/collected_text.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

using loopback::LoopbackServer;
using ::testing::HasSubstr;
using testing::RankRun;

RankRun RunWith(const std::vector<std::string>& arguments) {
  return testing::RunRankCaptured(arguments);
}

// Reads plain literals as UTF-8, so "こはる" in a test comes back as U"こはる" whatever the system code
// page is.
RankOptions Parse(const std::vector<std::string>& arguments) {
  return ParseRankOptions(arguments, ArgumentEncoding::Utf8);
}

// A command line that must parse, with the settings it must give. The months are the whole
// expanded range, both ends included, not just the two ends as typed.
struct GoodCase {
  std::vector<std::string> arguments;
  std::vector<Text> months;
  RankingMode mode;
  ReportFormat format;
};

TEST(RankOptionsTest, ReadsGoodArguments) {
  // Both ways to give a value, "--to 2005/03" and "--to=2005/02", are mixed here, and the options
  // come in different orders. The second case crosses a year: 2004/11 to 2005/02 must give four
  // months, with 2005/01 straight after 2004/12.
  const std::vector<GoodCase> cases = {
      {{"--url", "http://h/z.cgi", "--month", "2005/12"},
       {U"2005/12"},
       RankingMode::CommentRanking,
       ReportFormat::Text},
      {{"--url=http://h/z.cgi", "--from", "2004/11", "--to=2005/02", "--first", "--format", "json"},
       {U"2004/11", U"2004/12", U"2005/01", U"2005/02"},
       RankingMode::FirstCommentRanking,
       ReportFormat::Json},
      {{"--from", "2005/03", "--to", "2005/03", "--format=tsv", "--url", "http://h/z.cgi"},
       {U"2005/03"},
       RankingMode::CommentRanking,
       ReportFormat::Tsv},
  };
  for (const GoodCase& c : cases) {
    const RankOptions options = Parse(c.arguments);
    EXPECT_EQ(options.months, c.months);
    EXPECT_EQ(options.mode, c.mode);
    EXPECT_EQ(options.format, c.format);
  }
  // The scheme may be in capitals and the address may lack a path. An option given twice, as
  // --exclude is, adds to its list instead of replacing the first value.
  const RankOptions more = Parse({"--url", "HTTP://h", "--month", "2005/12", "--by-month",
                                  "--exclude", "こはる", "--exclude", "ﾐｹ", "--output", "out.csv",
                                  "--partial", "--max-page-mb", "8", "--timeout=30"});
  EXPECT_TRUE(more.byMonth);
  EXPECT_TRUE(more.partial);
  EXPECT_EQ(more.maxPageMb, 8);
  EXPECT_EQ(more.timeoutSeconds, 30);
  // No --pause was given above, so this is the default.
  EXPECT_EQ(more.pauseMs, 100);
  // Zero is a value of its own, not a sign to fall back to the default of 100.
  EXPECT_EQ(Parse({"--url", "http://h", "--month", "2005/12", "--pause", "0"}).pauseMs, 0);
  // 1,200 months at most: 2000/01 to 2099/12.
  EXPECT_EQ(Parse({"--url", "http://h", "--from", "2000/01", "--to", "2099/12"}).months.size(),
            1200u);
  // The excluded names keep the order and the width they were typed in: ﾐｹ is not turned into ミケ.
  EXPECT_EQ(more.excluded, (std::vector<Text>{U"こはる", U"ﾐｹ"}));
  EXPECT_EQ(more.output, std::filesystem::path("out.csv"));
  // Help is accepted without an address or a month, which are otherwise required.
  EXPECT_TRUE(Parse({"--help"}).help);
  const RankOptions shared =
      Parse({"--url", "http://h/z.cgi", "--from", "2005/01", "--to", "2005/06", "--compare",
             "--format", "html", "--standalone", "--top", "10", "--chart", "top.svg"});
  // The earlier period is as long as the one asked for and ends just before it: the six months
  // from 2005/01 to 2005/06 are compared with 2004/07 to 2004/12.
  EXPECT_EQ(shared.earlierMonths, (std::vector<Text>{U"2004/07", U"2004/08", U"2004/09", U"2004/10",
                                                     U"2004/11", U"2004/12"}));
  EXPECT_EQ(shared.format, ReportFormat::Html);
  // This option depends on the HTML format asked for with it; the refused cases below include it
  // without that format.
  EXPECT_TRUE(shared.standalone);
  EXPECT_EQ(shared.top, 10);
  EXPECT_EQ(shared.chart, std::filesystem::path("top.svg"));
  // One month is compared with the single month before it, here across the turn of the year.
  EXPECT_EQ(Parse({"--url", "http://h/z.cgi", "--month", "2005/01", "--compare"}).earlierMonths,
            std::vector<Text>{U"2004/12"});
  EXPECT_EQ(Parse({"--url", "http://h/z.cgi", "--month", "2005/01", "--format=markdown"}).format,
            ReportFormat::Markdown);
}

// Names and file names are read in the arguments' own encoding, whatever the system code page.
TEST(RankOptionsTest, ReadsNamesAndFileNamesInTheArgumentsEncoding) {
  const std::vector<std::string> common = {"--url", "http://h/z.cgi", "--month", "2005/12"};
  // Puts the same name through two options, since one ends up as text and the other as a file
  // path, and each has a conversion of its own.
  auto withName = [&](const std::string& name) {
    std::vector<std::string> arguments = common;
    arguments.insert(arguments.end(), {"--exclude", name, "--output", name + ".csv"});
    return arguments;
  };
  const RankOptions utf8 = ParseRankOptions(withName("こはる"), ArgumentEncoding::Utf8);
  EXPECT_EQ(utf8.excluded, std::vector<Text>{U"こはる"});
  // The u8 literal makes the path from UTF-8 on every platform; a plain literal would be read in
  // the native narrow encoding, which on Windows is the system code page.
  EXPECT_EQ(utf8.output, std::filesystem::path(u8"こはる.csv"));
  // The same name in the system's own bytes must give the same text, provided the parser is told
  // which encoding it gets.
  const RankOptions system =
      ParseRankOptions(withName(EncodeForSystem(U"こはる")), ArgumentEncoding::SystemCodePage);
  EXPECT_EQ(system.excluded, std::vector<Text>{U"こはる"});
  // An argument that is not known is repeated in the error, so its characters have to survive the
  // way out as well as the way in.
  std::vector<std::string> unknown = common;
  unknown.push_back("--こはる");
  EXPECT_THAT(RunWith(unknown).errors, HasSubstr("zumie-rank: unknown argument: --こはる\n"));
}

TEST(RankOptionsTest, RefusesBadArguments) {
  // Months must be four ASCII digits, a slash and two digits from 01 to 12, so 2005/1 and
  // full-width digits fail. The longer ranges sit on both sides of reason: 2000/01 to 2100/01 is
  // 1,201 months, one more than the limit that the good cases reach. Encoding names are matched by
  // case, so UTF-8 is refused where utf-8 is accepted. 0000/01 is a month that parses, but
  // --compare would need the one before it.
  const std::vector<std::vector<std::string>> cases = {
      {"--url", "http://h/z.cgi", "--month", "2005/13"},
      {"--url", "http://h/z.cgi", "--month", "2005/00"},
      {"--url", "http://h/z.cgi", "--month", "2005/1"},
      {"--url", "http://h/z.cgi", "--month", "2005-12"},
      {"--url", "http://h/z.cgi", "--month", "２００５/12"},
      {"--url", "http://h/z.cgi", "--from", "2005/02", "--to", "2005/01"},
      {"--url", "http://h/z.cgi", "--from", "2005/02"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--from", "2005/01", "--to", "2005/02"},
      {"--month", "2005/12"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--frist"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--format", "xml"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--first=yes"},
      {"--url", "http://h/z.cgi", "--month"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "extra"},
      {"--url", "ftp://h/z.cgi", "--month", "2005/12"},
      {"--url", "file:///etc/passwd", "--month", "2005/12"},
      {"--url", "h/zumie.cgi", "--month", "2005/12"},
      {"--url", "http://", "--month", "2005/12"},
      {"--url", "https:///zumie.cgi", "--month", "2005/12"},
      {"--url", "http://h/z.cgi\r\nX-Injected: 1", "--month", "2005/12"},
      {"--url", "http://h/z.cgi\n", "--month", "2005/12"},
      {"--url", "http://h/my diary/z.cgi", "--month", "2005/12"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--max-page-mb", "0"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--max-page-mb", "-1"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--timeout", "1.5"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--timeout", "99999999999"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--partial=yes"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--pause", "-1"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--encoding", "latin1"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--encoding", "UTF-8"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--pause", "60001"},
      // More than 1,200 months.
      {"--url", "http://h/z.cgi", "--from", "1000/01", "--to", "9999/12"},
      {"--url", "http://h/z.cgi", "--from", "2000/01", "--to", "2100/01"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--standalone"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--top", "0"},
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--chart="},
      // One file named twice, even before it is there.
      {"--url", "http://h/z.cgi", "--month", "2005/12", "--output", "x.svg", "--chart", "./x.svg"},
      {"--url", "http://h/z.cgi", "--month", "0000/01", "--compare"},
  };
  // Each case goes through the parser, for the type of the exception, and then through the
  // command, for what the user sees of it.
  for (const auto& arguments : cases) {
    EXPECT_THROW(Parse(arguments), UsageError) << ::testing::PrintToString(arguments);
    const RankRun run = RunWith(arguments);
    EXPECT_EQ(run.status, 2);
    // One line of the error, one that points to the help.
    EXPECT_EQ(run.errors.rfind("zumie-rank: ", 0), 0u) << run.errors;
    EXPECT_THAT(run.errors, ::testing::EndsWith("\nFor more, see zumie-rank --help\n"));
    // Two line breaks are the error's and the help line's. An address that holds a line break of
    // its own would make a third if it were shown unescaped.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 2) << run.errors;
    // Standard output stays empty, so a program reading the report never takes an error for data.
    EXPECT_EQ(run.out, "");
  }
  // The address's line breaks and spaces shown escaped, on the error's one line.
  EXPECT_THAT(RunWith({"--url", "http://h/z.cgi\r\nX: 1", "--month", "2005/12"}).errors,
              HasSubstr("a line break or another control character: http://h/z.cgi%0D%0AX:%201\n"));
  const RankRun help = RunWith({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: zumie-rank", 0), 0u);
  // The version goes alone to standard output, whatever else is asked.
  const RankRun version = RunWith({"--url", "http://h/z.cgi", "--month", "2005/12", "--version"});
  EXPECT_EQ(version.status, 0);
  // ZUMIE_VERSION has to be a string literal: it is joined to its neighbours when the test is
  // compiled.
  EXPECT_EQ(version.out, "zumie-rank " ZUMIE_VERSION "\n");
  EXPECT_EQ(version.errors, "");
}

TEST(DisplayWidthTest, CountsWideCharactersTwiceMarksAndJoinersNoneAndAmbiguousOnesAsAsked) {
  // Each text has its width with ambiguous characters counted as one column and as two. In ゆき① the
  // kana take 2 + 2 and ① takes 1 or 2, which gives 5 and 6. The widths are summed by character,
  // not by the glyph shown: 👩, joiner and 💻 are 2 + 0 + 2. U+00A2 stays at one column in both,
  // unlike its neighbours U+00A1 and U+00A4, and the soft hyphen U+00AD counts as ambiguous
  // instead of taking no column.
  const struct {
    const char32_t* text;
    std::size_t narrow;
    std::size_t wide;
  } cases[] = {
      {U"abc", 3, 3},
      {U"たろう", 6, 6},
      {U"山田花子", 8, 8},
      {U"ＡＢＣ", 6, 6},
      {U"ﾐｹ", 2, 2},
      {U"ゆき①", 5, 6},
      {U"○※", 2, 4},
      {U"αβ", 2, 4},
      {U"\u00A1\u00A4", 2, 4},
      {U"\u00A2", 1, 1},
      {U"\uFFFD", 1, 2},
      // Emoji are wide; combining marks, the zero-width joiner and format characters take none.
      {U"☕🈁🚀🫠", 8, 8},
      {U"か\u3099", 2, 2},
      {U"e\u0301", 1, 1},
      {U"\u00E9\u0301", 1, 2},
      {U"👩\u200D💻", 4, 4},
      {U"a\uFEFFb", 2, 2},
      {U"\u00AD", 1, 2},
  };
  for (const auto& c : cases) {
    // The text is added in UTF-8 so that a failure names the case.
    EXPECT_EQ(DisplayWidth(c.text, AmbiguousWidth::Narrow), c.narrow) << ToUtf8(c.text);
    EXPECT_EQ(DisplayWidth(c.text, AmbiguousWidth::Wide), c.wide) << ToUtf8(c.text);
  }
}

// zumie-rank against the sample diary on a loopback server.
class RankCommandTest : public ::testing::Test {
 protected:
  // Puts the server's address in front, so a test lists just the options it is about.
  RankRun Rank(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--url", server.CgiAddress()});
    return RunWith(arguments);
  }
  // GoogleTest builds a new fixture for each test, so a page that one test replaces is back to the
  // sample in the next.
  LoopbackServer server;
};

TEST_F(RankCommandTest, PrintsAnAlignedTableMostCommentsFirst) {
  // The width is fixed by option, or the row of ゆき① would depend on the locale of the machine that
  // runs the test.
  const RankRun run = Rank({"--month", "2004/12", "--ambiguous-narrow"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  // Names with equal counts share a rank and the next rank skips past them: two at 1, then 3. The
  // name column is as wide as たろう, six columns. ゆき① fills five of them here, so it has six spaces
  // before its count where たろう has five.
  EXPECT_EQ(run.out,
            "順位  名前    回数  日付\n"
            "   1  たろう     2  2004/12\n"
            "   1  ﾐｹ         2  2004/12\n"
            "   3  ゆき①      1  2004/12\n"
            "   3  ポチ       1  2004/12\n"
            "   3  ＡＢＣ     1  2004/12\n"
            "   3  こはる     1  2004/12\n");
}

// A Japanese terminal shows ① two columns wide: the names' column makes room for it.
TEST_F(RankCommandTest, AmbiguousWideCountsTwoColumnsForThem) {
  const RankRun run = Rank({"--month", "2004/12", "--ambiguous-wide"});
  EXPECT_EQ(run.status, 0);
  // The comparison stops after the row that changes. ゆき① now fills all six columns, so five spaces
  // are left before its count.
  EXPECT_EQ(run.out.substr(0, run.out.find("   3  ポチ")),
            "順位  名前    回数  日付\n"
            "   1  たろう     2  2004/12\n"
            "   1  ﾐｹ         2  2004/12\n"
            "   3  ゆき①     1  2004/12\n");
  // Without either option, the table counts them as the locale shows them.
  const char* localeWidth =
      LocaleAmbiguousWidth() == AmbiguousWidth::Wide ? "--ambiguous-wide" : "--ambiguous-narrow";
  // One of the two explicit options must match the run without either, whichever width this
  // machine's locale has.
  EXPECT_EQ(Rank({"--month", "2004/12", localeWidth}).out, Rank({"--month", "2004/12"}).out);
}

TEST_F(RankCommandTest, WritesEveryFormat) {
  // CSV has no header and no rank, and ends its lines with CR LF; TSV has both and ends them with
  // LF.
  EXPECT_EQ(Rank({"--month", "2004/12", "--first", "--format", "csv"}).out,
            "たろう,1,2004/12\r\nﾐｹ,1,2004/12\r\n");
  EXPECT_EQ(Rank({"--month", "2004/12", "--first", "--format", "tsv"}).out,
            "順位\t名前\t回数\t日付\n1\tたろう\t1\t2004/12\n1\tﾐｹ\t1\t2004/12\n");
  EXPECT_EQ(Rank({"--month", "2004/12", "--first", "--format", "json"}).out,
            "[\n"
            "  {\"rank\": 1, \"name\": \"たろう\", \"count\": 1, \"last_month\": \"2004/12\"},\n"
            "  {\"rank\": 1, \"name\": \"ﾐｹ\", \"count\": 1, \"last_month\": \"2004/12\"}\n"
            "]\n");
  // Names left out take no rank, so the one that remains is first.
  EXPECT_EQ(Rank({"--month", "2004/09", "--format", "json", "--exclude", "たろう", "--exclude",
                  "山田花子", "--exclude", "こはる", "--exclude", "ポチ"})
                .out,
            "[\n  {\"rank\": 1, \"name\": \"ﾐｹ\", \"count\": 1, \"last_month\": \"2004/09\"}\n]\n");
}

TEST_F(RankCommandTest, JsonEscapesQuotesAndBackslashesInNames) {
  // A page is a heading, the list marker, and then comments parted by <LI>, each a name, a date,
  // <BR> and the text. The later tests build their pages in the same shape.
  server.RespondBody(LoopbackServer::PagePath("zumie200512.html"),
                     EncodeText(U"<h2>2005/12/01</h2>" + Text(kListMarker) +
                                    U"C:\\zumie 2005/12/01 21:15<BR>やあ"
                                    U"<LI>a\\\"b 2005/12/01 22:00<BR>どうも</Font></ul>",
                                Charset::EucJpMs));
  // The raw string shows the JSON as it is written. The second name is the four characters a,
  // backslash, quote and b; the backslash and the quote each gain a backslash of their own.
  EXPECT_EQ(Rank({"--month", "2005/12", "--format", "json"}).out,
            R"([
  {"rank": 1, "name": "C:\\zumie", "count": 1, "last_month": "2005/12"},
  {"rank": 1, "name": "a\\\"b", "count": 1, "last_month": "2005/12"}
]
)");
}

// The report goes out in pieces; the columns still fit the widest name, however late it comes.
TEST_F(RankCommandTest, AlignsEveryLineToTheWidestNameOfTheWholeRanking) {
  // Enough rows that the first ones are written long before the last. The widest name is put at
  // the very end of the page, so the column width must be known before the first row goes out.
  constexpr int kShortNames = 3000;
  const Text longName = U"とても長い名前の常連さんです";
  Text page = U"<h2>2005/12/01</h2>" + Text(kListMarker);
  for (int i = 1; i <= kShortNames; ++i) {
    page += U"n";
    page += DecimalText(i);
    page += U" 2005/12/01 21:15<BR>やあ<LI>";
  }
  page += longName + U" 2005/12/01 22:00<BR>どうも</Font></ul>";
  server.RespondBody(LoopbackServer::PagePath("zumie200512.html"),
                     EncodeText(page, Charset::EucJpMs));

  const RankRun run = Rank({"--month", "2005/12"});
  EXPECT_EQ(run.status, 0);
  // The long name has 14 wide characters, 28 columns, and n1 takes 2, so the padding is 26 spaces.
  // The same 26 fit the header, where 名前 takes 4: they are 24 to fill the column and 2 for the gap
  // after it.
  const std::string padding(
      DisplayWidth(longName, AmbiguousWidth::Narrow) - DisplayWidth(U"n1", AmbiguousWidth::Narrow),
      ' ');
  // Takes the header and the first row, up to the second line break.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n', run.out.find('\n') + 1) + 1),
            "順位  名前" + padding +
                "回数  日付\n"
                "   1  n1" +
                padding + "     1  2005/12\n");
  EXPECT_TRUE(run.out.ends_with("\n   1  " + ToUtf8(longName) + "     1  2005/12\n"));
  // The 3,000 short names, the long one and the header.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), kShortNames + 2);
}

// A UTF-8 page keeps the names that Shift_JIS could not hold apart; a few bad bytes are told on
// standard error with the set and its source, and fail nothing.
TEST_F(RankCommandTest, AUtf8PageKeepsEveryNameAndItsBadBytesAreTold) {
  // The byte FF can occur nowhere in UTF-8. It stands in the text of the last comment, after <BR>,
  // so it is counted as invalid but harms no name.
  const std::string bytes = ToUtf8(U"<h2>2005/12/01</h2>" + Text(kListMarker) +
                                   U"あ😀 2005/12/01 21:15<BR>やあ<LI>あ😃 2005/12/01 22:00<BR>どうも"
                                   U"<LI>あ😀 2005/12/02 08:00<BR>") +
                            "\xFF" + ToUtf8(U"</Font></ul>");
  server.RespondRaw(LoopbackServer::PagePath("zumie200512.html"),
                    "Content-Type: text/html; charset=utf-8", bytes);
  const RankRun run = Rank({"--month", "2005/12", "--format", "csv"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "あ😀,2,2005/12\r\nあ😃,1,2005/12\r\n");
  EXPECT_THAT(run.errors,
              HasSubstr("2005/12: 1 invalid byte sequences in the page, read as UTF-8 (from the "
                        "Content-Type header)"));
}

// A UTF-16 page with its byte order mark ranks as its UTF-8 twin; a charset that the header names
// and that is not read here is told once, with the label and where it came from.
TEST_F(RankCommandTest, AUtf16PageRanksAndACharsetNotReadIsTold) {
  const Text page = U"<h2>2005/12/01</h2>" + Text(kListMarker) +
                    U"あ😀 2005/12/01 21:15<BR>やあ<LI>たろう 2005/12/01 22:00<BR></ul>";
  // The body starts with FF FE, the UTF-16 little-endian mark, and the mark wins over the charset
  // in the header. That is why nothing is said here about a charset that the second half of the
  // test reports.
  server.RespondRaw(LoopbackServer::PagePath("zumie200512.html"),
                    "Content-Type: text/html; charset=\"iso-8859-2\x1B[2J\"",
                    "\xFF\xFE" + testing::Utf16Bytes(testing::Utf16(page)));
  const RankRun run = Rank({"--month", "2005/12", "--format", "csv", "--encoding", "utf-8"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "あ😀,1,2005/12\r\nたろう,1,2005/12\r\n");
  EXPECT_EQ(run.errors, "");

  // The same header, now with a body that has no mark, so the label matters and is found to be one
  // that is not read.
  server.RespondRaw(LoopbackServer::PagePath("zumie200512.html"),
                    "Content-Type: text/html; charset=\"iso-8859-2\x1B[2J\"",
                    EncodeText(U"<h2>2005/12/01</h2>" + Text(kListMarker) +
                                   U"たろう 2005/12/01 22:00<BR><LI>丂 2005/12/01 23:00<BR></ul>",
                               Charset::EucJpMs));
  // --encoding sets how the report is written; it has no part in how the page is read, which falls
  // to EUC-JP here.
  const RankRun told = Rank({"--month", "2005/12", "--format", "csv", "--encoding", "utf-8"});
  EXPECT_EQ(told.status, 0);
  // A JIS X 0212 name as it is, not "?".
  EXPECT_EQ(told.out, "たろう,1,2005/12\r\n丂,1,2005/12\r\n");
  // The escape character in the label is shown as "?". Sent as it is, ESC [2J would clear the
  // user's terminal.
  EXPECT_EQ(told.errors,
            "zumie-rank: 2005/12: the charset iso-8859-2?[2J from the Content-Type header is not "
            "one that is read here; the page was read as EUC-JP (by default)\n");
}

TEST_F(RankCommandTest, TheServerNotFoundPageFailsTheMonth) {
  // The page is served as an ordinary body and not as an error status, so the run has to know it
  // by its content.
  server.RespondBody(
      LoopbackServer::PagePath("zumie200512.html"),
      testing::ReadBytes(std::filesystem::path(ZUMIE_TEST_DATA_DIR) / "server_not_found.html"));
  const RankRun run = Rank({"--month", "2005/12", "--format", "csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, HasSubstr("2005/12: the server-not-found page came for " +
                                    server.PageAddress("zumie200512.html")));
  // The window's message box, in the command line's words.
  EXPECT_THAT(run.errors, HasSubstr("zumie-rank: the server was not found, or its name could not "
                                    "be looked up (DNS); let the program through any firewall\n"));
  // Three messages belong to one failure: the page that came, the likely cause, and the month that
  // is lacking.
  EXPECT_THAT(run.errors, HasSubstr("could not fetch 2005/12"));
}

TEST_F(RankCommandTest, PausesBetweenMonthsAsLongAsAsked) {
  // The time a range takes on a clock of its own, whose time passes only in waits.
  const auto ticksOf = [&](const std::string& pause) {
    testing::CapturedOutput out, errors;
    // A new clock for each run, so the ticks returned belong to that run alone.
    InstantTickClock clock;
    const int status = testing::RunRankOn(
        {"--url", server.CgiAddress(), "--from", "2004/09", "--to", "2004/12", "--pause", pause},
        out, errors, clock);
    EXPECT_EQ(status, 0) << errors.Utf8();
    return static_cast<long long>(clock.Ticks());
  };
  // Three pauses between four months, none after the last.
  EXPECT_NEAR(ticksOf("250") - ticksOf("0"), 3 * 250, 6);
  // Subtracting the run with no pause leaves the time of the pauses themselves, here about 300
  // ticks, with 6 allowed either way.
  EXPECT_NEAR(ticksOf("100") - ticksOf("0"), 3 * 100, 6);
}

// The report goes out in the encoding asked for, to standard output and to a file alike; JSON is
// UTF-8 whatever is asked.
TEST_F(RankCommandTest, WritesTheChosenEncoding) {
  // The half-width ﾐｹ and the ① are characters that the plain JIS sets leave out but the vendor
  // forms of both Japanese encodings hold, so a conversion through the wrong table would show.
  const Text csv = U"たろう,2,2004/12\r\nﾐｹ,2,2004/12\r\n①番,1,2004/12\r\n";
  server.RespondBody(LoopbackServer::PagePath("zumie200412.html"),
                     EncodeText(U"<h2>2004/12/01</h2>" + Text(kListMarker) +
                                    U"たろう 2004/12/01 21:15<BR>a<LI>ﾐｹ 2004/12/01 21:15<BR>b<LI>"
                                    U"たろう 2004/12/01 21:15<BR>c<LI>ﾐｹ 2004/12/01 21:15<BR>d<LI>"
                                    U"①番 2004/12/01 21:15<BR>e<LI>",
                                Charset::EucJpMs));
  const struct {
    const char* encoding;
    std::string bytes;
  } cases[] = {
      {"utf-8", ToUtf8(csv)},
      {"cp932", EncodeText(csv, Charset::Cp932)},
      {"euc-jp", EncodeText(csv, Charset::EucJpMs)},
      {"locale", EncodeForSystem(csv)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    const RankRun run = Rank({"--month", "2004/12", "--format", "csv", "--encoding", c.encoding});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    // Compares the bytes as sent. The other field, out, is the report as UTF-8 text and would hide
    // a wrong encoding.
    EXPECT_EQ(run.outBytes, c.bytes);

    // A folder of its own for each case, so no case can pass on the file left by the one before.
    testing::ScopedTempDir folder;
    const std::filesystem::path output = folder.Path() / "out.csv";
    const RankRun file = Rank({"--month", "2004/12", "--format", "csv", "--encoding", c.encoding,
                               "--output", output.string()});
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(testing::ReadBytes(output), c.bytes);
  }
  const RankRun json = Rank({"--month", "2004/12", "--format", "json", "--encoding", "cp932"});
  EXPECT_EQ(json.errors, "");
  // The bytes equal their UTF-8 form although cp932 was asked for, and no message is given about
  // it.
  EXPECT_EQ(json.outBytes, json.out);
  EXPECT_THAT(json.out, HasSubstr("\"name\": \"①番\""));
}

// Markdown in a Japanese character set keeps its bars and its title's range; what a set cannot
// hold of the report's own is said once.
TEST_F(RankCommandTest, WritesWhatTheEncodingHoldsOrSaysWhatItLost) {
  for (const auto& [encoding, charset] :
       {std::pair{"cp932", Charset::Cp932}, std::pair{"euc-jp", Charset::EucJpMs}}) {
    SCOPED_TRACE(encoding);
    const RankRun run = Rank(
        {"--from", "2004/11", "--to", "2004/12", "--format", "markdown", "--encoding", encoding});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    // Decoding the bytes with the set asked for brings back the text, so one set of expectations
    // serves both encodings.
    const std::string shown = ToUtf8(DecodeBytes(run.outBytes, charset));
    EXPECT_THAT(shown, ::testing::StartsWith("**2004/11～2004/12 コメントランキング**\n"));
    EXPECT_THAT(shown, HasSubstr(" | ■■■■■■■■■■■■■■■■■■■■ |\n"));
    // A character that the set lacks is written as "?", and nothing in this report has one of its
    // own, so a single "?" means a loss.
    EXPECT_EQ(shown.find('?'), std::string::npos) << shown;
  }
  // A control character shows as U+FFFD, which EUC-JP lacks.
  server.RespondBody(LoopbackServer::PagePath("zumie200412.html"),
                     EncodeText(U"<h2>2004/12/01</h2>" + Text(kListMarker) +
                                    U"た\u0001ろう 2004/12/01 21:15<BR>a<LI>",
                                Charset::EucJpMs));
  // The control character becomes U+FFFD for display first, and that is what EUC-JP cannot hold;
  // the count of 1 in the message is this one character.
  const RankRun lost = Rank({"--month", "2004/12", "--encoding", "euc-jp"});
  EXPECT_EQ(lost.status, 0);
  EXPECT_THAT(lost.outBytes, HasSubstr(EncodeText(U"た?ろう", Charset::EucJpMs)));
  EXPECT_THAT(lost.errors,
              HasSubstr("zumie-rank: 1 characters of the report cannot be written in --encoding "
                        "euc-jp; each shows as \"?\". --encoding utf-8 writes every character\n"));
}

TEST_F(RankCommandTest, RanksARangeAcrossAYearWithACountPerMonth) {
  const Text list(kListMarker);
  // Only January is replaced; December comes from the sample diary, so the range joins a known
  // page to the sample.
  server.RespondBody(LoopbackServer::PagePath("zumie200501.html"),
                     EncodeText(U"<h2>2005/01/01</h2>" + list + U"ﾐｹ 2005/01/01 00:01<BR>一番" +
                                    U"<LI>新顔 2005/01/01 09:00<BR>はじめまして</Font></ul>",
                                Charset::EucJpMs));
  const RankRun run = Rank({"--from", "2004/12", "--to", "2005/01", "--format", "tsv", "--by-month",
                            "--exclude", "こはる"});
  EXPECT_EQ(run.status, 0);
  // The month columns add up to the count: ﾐｹ has 2 + 1 = 3. A month without a comment shows 0,
  // the date is the last month a name was seen in, and 新顔, first seen in January, comes last among
  // those tied at rank 3.
  EXPECT_EQ(run.out,
            "順位\t名前\t回数\t日付\t2004/12\t2005/01\n"
            "1\tﾐｹ\t3\t2005/01\t2\t1\n"
            "2\tたろう\t2\t2004/12\t2\t0\n"
            "3\tゆき①\t1\t2004/12\t1\t0\n"
            "3\tポチ\t1\t2004/12\t1\t0\n"
            "3\tＡＢＣ\t1\t2004/12\t1\t0\n"
            "3\t新顔\t1\t2005/01\t0\t1\n");
}

TEST_F(RankCommandTest, ATerminalSeesEachMonthsStateOnOneLineEndedBeforeAnError) {
  server.RespondStatus(LoopbackServer::PagePath("zumie200410.html"), 404);
  // The argument makes the captured standard error act as a terminal, which turns on the progress
  // line that the other runs do not show.
  testing::CapturedOutput out, errors(true);
  InstantTickClock clock;
  const int status = testing::RunRankOn(
      {"--url", server.CgiAddress(), "--from", "2004/09", "--to", "2004/10"}, out, errors, clock);
  EXPECT_EQ(status, 1);
  // CR goes back to the start of the line and ESC [K clears the rest, so each state replaces the
  // one before. The month's result is written once more with a line break, which keeps it on
  // screen and lets the error start on a line of its own.
  EXPECT_EQ(errors.Utf8(),
            "\r2004/09: fetching...\x1b[K\r2004/09: fetched\x1b[K\r2004/09: ready\x1b[K"
            "\r2004/09: ready\x1b[K\n"
            "\r2004/10: fetching...\x1b[K\r2004/10: fetch failed\x1b[K\r2004/10: ready\x1b[K"
            "\r2004/10: fetch failed\x1b[K\n"
            "zumie-rank: 2004/10: HTTP 404 for " +
                server.PageAddress("zumie200410.html") +
                "\n"
                "zumie-rank: could not fetch 2004/10\n");
}

TEST_F(RankCommandTest, AMonthThatCannotBeFetchedGivesStatusOneAndTheOtherMonths) {
  server.RespondStatus(LoopbackServer::PagePath("zumie200410.html"), 404);
  const RankRun run = Rank({"--from", "2004/09", "--to", "2004/11", "--first", "--format", "csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("could not fetch 2004/10"), std::string::npos);
  // A month that came well is not mentioned on standard error when that is not a terminal.
  EXPECT_EQ(run.errors.find("2004/09"), std::string::npos);
  // CSV keeps the order in which names were first seen and does not sort by count: ゆき① with 2
  // stands after three names with 1. The months on both sides of the failed one are still counted.
  EXPECT_EQ(run.out,
            "たろう,1,2004/09\r\nﾐｹ,1,2004/09\r\nポチ,1,2004/09\r\nゆき①,2,2004/11\r\n"
            "山田花子,1,2004/11\r\n");
}

TEST_F(RankCommandTest, WritesTheOutputFileWhole) {
  testing::ScopedTempDir folder;
  const auto file = folder.Path() / "ranking.csv";
  // Longer than the new report, so that writing over it in place would leave its tail behind.
  testing::WriteBytes(file, "an older, longer ranking that must go\r\n");
  const RankRun run = Rank({"--month", "2004/12", "--format", "csv", "--output", file.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  // The file is in the system code page, as standard output is.
  EXPECT_EQ(testing::ReadBytes(file),
            EncodeForSystem(FromUtf8(Rank({"--month", "2004/12", "--format", "csv"}).out)));
  // Nothing but the report is in the folder afterwards: no temporary file stays beside it.
  EXPECT_EQ(testing::Entries(folder.Path()), std::vector<std::string>{"ranking.csv"});

  // A folder cannot be written as a file. The arguments themselves are in order, so this is status
  // 1 and not 2.
  const RankRun refused = Rank({"--month", "2004/12", "--output", folder.Path().string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("cannot write"), std::string::npos);
}

// Two generated months with known moves: December against November.
TEST_F(RankCommandTest, CompareGivesEachNamesMoveAgainstThePeriodBefore) {
  // Makes a page with one comment for each name in the list, so a name's count is the number of
  // times it is listed.
  const auto page = [](const Text& day, const std::vector<Text>& names) {
    Text body = U"<h2>" + day + U"</h2>" + Text(kListMarker);
    for (std::size_t i = 0; i < names.size(); ++i) {
      body += (i > 0 ? U"<LI>" : U"") + names[i] + U" " + day + U" 21:00<BR>こんにちは";
    }
    return EncodeText(body + U"</Font></ul>", Charset::EucJpMs);
  };
  // November: あき 3, たろう 2, ﾐｹ 1, こはる 1. December: たろう 3, ﾐｹ 2, 新顔 2, あき 1.
  server.RespondBody(
      LoopbackServer::PagePath("zumie200511.html"),
      page(U"2005/11/03", {U"あき", U"たろう", U"あき", U"ﾐｹ", U"あき", U"たろう", U"こはる"}));
  server.RespondBody(LoopbackServer::PagePath("zumie200512.html"),
                     page(U"2005/12/24", {U"たろう", U"ﾐｹ", U"新顔", U"たろう", U"あき", U"ﾐｹ",
                                          U"新顔", U"たろう"}));
  const RankRun run = Rank({"--month", "2005/12", "--compare", "--format", "tsv"});
  EXPECT_EQ(run.status, 0) << run.errors;
  // November's ranks are あき 1, たろう 2, and ﾐｹ and こはる both 3. So たろう goes from 2 to 1, ﾐｹ from 3 to
  // 2, and あき from 1 to 4, down 3, as two names share rank 2 in December. 新顔 has no earlier rank,
  // and こはる, who wrote nothing in December, has no row.
  EXPECT_EQ(run.out,
            "順位\t変動\t前回\t名前\t回数\t日付\n"
            "1\t↑1\t2\tたろう\t3\t2005/12\n"
            "2\t↑1\t3\tﾐｹ\t2\t2005/12\n"
            "2\tNEW\t-\t新顔\t2\t2005/12\n"
            "4\t↓3\t1\tあき\t1\t2005/12\n");
  // The earlier month is fetched like any other: when it fails, so does the run.
  server.RespondStatus(LoopbackServer::PagePath("zumie200511.html"), 404);
  const RankRun failed = Rank({"--month", "2005/12", "--compare", "--top", "1"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_THAT(failed.errors, HasSubstr("could not fetch 2005/11"));
  // Every row then shows as new: the table and standard error say why.
  const std::string note =
      "※ 前の期間の 2005/11 を取得できなかったため、変動と前回の順位は正しくありません\n";
  // The note stands before the header, in the report itself, so that someone who sees only the
  // report learns of the gap.
  EXPECT_EQ(failed.out, note +
                            "順位  変動  前回  名前    回数  日付\n"
                            "   1  NEW      -  たろう     3  2005/12\n");
  EXPECT_THAT(failed.errors,
              HasSubstr("zumie-rank: --compare: 2005/11 of the earlier period could not be "
                        "fetched, so the changes and the earlier ranks are not right\n"));
  // With --partial the file shows it too.
  testing::ScopedTempDir folder;
  const std::filesystem::path output = folder.Path() / "ranking.md";
  const RankRun partial = Rank({"--month", "2005/12", "--compare", "--partial", "--format",
                                "markdown", "--encoding", "utf-8", "--output", output.string()});
  // --partial lets the file be written, but the run still counts as failed.
  EXPECT_EQ(partial.status, 1);
  EXPECT_THAT(testing::ReadBytes(output),
              ::testing::StartsWith("**2005/12 コメントランキング**\n\n" + note + "\n| 順位 |"));
}

TEST_F(RankCommandTest, DrawsTheChartIntoItsFileOnlyWhenEveryMonthCame) {
  testing::ScopedTempDir folder;
  const auto chart = folder.Path() / "chart.svg";
  // The two names with 2 comments share rank 1 and are all that --top 2 leaves, so こはる with 1 must
  // be missing from the report and the chart alike.
  const RankRun run =
      Rank({"--month", "2004/12", "--top", "2", "--format", "markdown", "--chart", chart.string()});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_THAT(run.out, HasSubstr("| **1** | ﾐｹ | 2 |"));
  EXPECT_THAT(run.out, ::testing::Not(HasSubstr("こはる")));
  const std::string svg = testing::ReadBytes(chart);
  EXPECT_THAT(svg, HasSubstr(">2004/12 コメントランキング</text>"));
  EXPECT_THAT(svg, HasSubstr(">たろう</text>"));
  EXPECT_THAT(svg, ::testing::Not(HasSubstr("こはる")));

  // Known content in the chart's place, to show that a failed run does not touch it.
  testing::WriteBytes(chart, "older chart");
  server.RespondStatus(LoopbackServer::PagePath("zumie200411.html"), 404);
  const RankRun failed = Rank({"--from", "2004/11", "--to", "2004/12", "--chart", chart.string()});
  EXPECT_EQ(failed.status, 1);
  EXPECT_THAT(failed.errors, HasSubstr(Utf8Path(chart) + " is left as it was"));
  EXPECT_EQ(testing::ReadBytes(chart), "older chart");
}

// The chart draws the first 20 ranks, or --top's, and the names tied beyond them as one line;
// the report itself keeps every name tied at its last rank.
TEST_F(RankCommandTest, TheChartDrawsAtMostItsRanksWhileTheReportKeepsTheTies) {
  Text page = U"<h2>2005/12/01</h2>" + Text(kListMarker);
  // 25 names with one comment each, all tied at rank 1, so no cut by rank can part them.
  for (int i = 0; i < 25; ++i) {
    AppendText(page, U"n", DecimalText(i), U" 2005/12/01 21:15<BR>やあ<LI>");
  }
  server.RespondBody(LoopbackServer::PagePath("zumie200512.html"),
                     EncodeText(page + U"</Font></ul>", Charset::EucJpMs));
  testing::ScopedTempDir folder;
  const auto chart = folder.Path() / "chart.svg";
  // Counts the bars by the text that opens each rectangle with an x position.
  const auto bars = [](const std::string& svg) {
    std::size_t rects = 0;
    for (std::size_t at = svg.find("<rect x="); at != std::string::npos;
         at = svg.find("<rect x=", at + 1)) {
      ++rects;
    }
    return rects;
  };
  // The empty string stands for a run without --top, which draws 20 bars and leaves 25 - 20 = 5
  // names for the last line; --top 3 draws 3 and leaves 22.
  for (const auto& [top, drawn, others] : {std::tuple{std::string(), 20u, "ほか 5 名"},
                                           std::tuple{std::string("3"), 3u, "ほか 22 名"}}) {
    std::vector<std::string> arguments = {"--month", "2005/12", "--format",
                                          "csv",     "--chart", chart.string()};
    if (!top.empty()) arguments.insert(arguments.end(), {"--top", top});
    const RankRun run = Rank(arguments);
    EXPECT_EQ(run.status, 0) << run.errors;
    // CSV has no header, so 25 lines are 25 names: even --top 3 keeps everyone tied at rank 1.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 25) << top;
    const std::string svg = testing::ReadBytes(chart);
    EXPECT_EQ(bars(svg), drawn) << top;
    EXPECT_THAT(svg, HasSubstr(std::string(">") + others + "</text>")) << top;
  }
}

// The clock handed to zumie-rank is for the waits between tries and between months: a page is
// read without a pause a line, which would cost minutes on a large page.
TEST_F(RankCommandTest, APageIsReadWithoutPausingOnTheRunsClock) {
  class SleepCountingClock final : public TickClock {
   public:
    std::uint32_t Ticks() override { return ticks_; }
    void Sleep(std::uint32_t ms) override {
      // Time moves by the length of the wait, so code that waits for a moment to come gets there
      // instead of looping.
      ticks_ += ms;
      ++sleeps;
    }
    int sleeps = 0;

   private:
    std::uint32_t ticks_ = 0;
  } clock;
  testing::CapturedOutput out, errors;
  const int status =
      testing::RunRankOn({"--url", server.CgiAddress(), "--month", "2004/12"}, out, errors, clock);
  EXPECT_EQ(status, 0);
  // A single month that comes at the first try needs no wait between months or tries, so a sleep
  // counted here would come from reading the page.
  EXPECT_EQ(clock.sleeps, 0);
}

}  // namespace
}  // namespace zumie
