/*
 * Checks what the report writer puts out as text, TSV, CSV, JSON, HTML and Markdown, and how the
 * SVG chart shows characters it has to replace. A test fills tables, lets BuildRankingReport rank
 * them and passes the report to Written, whose UTF-8 result is compared with a literal or searched
 * for a piece. WriterSettings varies the output: the width of ambiguous characters, a standalone
 * page, and holds, which tells whether the target encoding has a character. Several tests share
 * the December report, whose static tables are refilled at each call.
 */
#include "report/report_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/charset.h"
#include "report/append_text.h"
#include "report/chart_layout.h"
#include "tests/support/report_texts.h"
#include "tests/support/tally_slots.h"

namespace zumie {
namespace {

using testing::ForMonths;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::Record;

std::string Written(const RankingReport& report, ReportFormat format,
                    const WriterSettings& settings = {}) {
  return ToUtf8(testing::WrittenReport(report, format, settings));
}

// December against November: たろう stays first, ﾐｹ comes up, a hostile name is new. The tables
// outlive the reports that view them.
RankingReport December(bool byMonth = false) {
  // Both tables are emptied and refilled at each call, so a report from one call must not be used
  // after the next call: its rows would view the new contents.
  static CommenterTable earlier, table;
  earlier.ResetCommenterTable();
  table.ResetCommenterTable();
  Record(earlier, U"たろう", 3, U"2005/11");
  Record(earlier, U"こはる", 2, U"2005/11");
  Record(earlier, U"ﾐｹ", 1, U"2005/11");
  // Recorded in an order unlike the ranking, so that formats in rank order and the CSV in
  // first-seen order give different results. The ranks come out as たろう 1, the script name and ﾐｹ
  // 2, こはる 4; before, they were たろう 1, こはる 2, ﾐｹ 3.
  Record(table, U"こはる", 1, U"2005/12");
  Record(table, U"<script>alert(1)</script>", 2, U"2005/12");
  Record(table, U"たろう", 4, U"2005/12");
  Record(table, U"ﾐｹ", 2, U"2005/12");
  ReportSettings settings = ForMonths({U"2005/12"});
  settings.byMonth = byMonth;
  MonthCounts counts;
  // The month starts from nothing, so what it added equals the whole count of each name.
  counts.AddMonth({}, MonthCounts::CountsOf(table));
  return BuildRankingReport(table, counts, settings, &earlier);
}

TEST(ReportWriterTest, TextAndTsvShowTheChangeAndTheEarlierRankAfterTheRank) {
  EXPECT_EQ(Written(December(), ReportFormat::Tsv),
            "順位\t変動\t前回\t名前\t回数\t日付\n"
            "1\t→\t1\tたろう\t4\t2005/12\n"
            "2\tNEW\t-\t<script>alert(1)</script>\t2\t2005/12\n"
            "2\t↑1\t3\tﾐｹ\t2\t2005/12\n"
            "4\t↓2\t2\tこはる\t1\t2005/12\n");
  // The script name, 25 columns long, sets the width of the name column, so たろう with its six
  // columns gets 19 spaces of filling before the gap of two. → counts as one column by default.
  EXPECT_THAT(Written(December(), ReportFormat::Text),
              HasSubstr("順位  変動  前回  名前                       回数  日付\n"
                        "   1  →        1  たろう                        4  2005/12\n"));
}

// A control character shows as U+FFFD, which a terminal that draws the ambiguous characters wide
// gives two columns, as it gives ○: the names' column counts them so, the ASCII ones one a
// character, and a count of five digits widens its column past its header.
TEST(ReportWriterTest, TextColumnsCountEachNameAsShownInAWideTerminal) {
  // Written as lists of characters because in a literal the b after \x1F would be read as one more
  // hex digit. Shown wide, this name takes 1 + 2 + 1 = 4 columns, one fewer than abcde, which sets
  // the column's width.
  const Text unitSeparator = {U'a', 0x1F, U'b'};
  const Text deletion = {U'c', 0x7F, U'd'};
  CommenterTable table;
  Record(table, unitSeparator, 12345, U"2005/12");
  Record(table, U"○○", 1, U"2005/12");
  Record(table, deletion, 1, U"2005/12");
  Record(table, U"abcde", 1, U"2005/12");
  WriterSettings wide;
  wide.ambiguousWidth = AmbiguousWidth::Wide;
  EXPECT_EQ(
      Written(BuildRankingReport(table, {}, ForMonths({U"2005/12"})), ReportFormat::Text, wide),
      "順位  名前    回数  日付\n"
      "   1  a\uFFFD"
      "b   12345  2005/12\n"
      "   2  ○○       1  2005/12\n"
      "   2  c\uFFFD"
      "d       1  2005/12\n"
      "   2  abcde      1  2005/12\n");
}

// December against a November that did not come: every name is new, and the formats with a title
// say why under it; the text table says it above its header. The others keep their shape, for the
// scripts that read them.
TEST(ReportWriterTest, AComparisonLackingMonthsIsSaidUnderTheTitle) {
  CommenterTable earlier, table;
  Record(table, U"たろう", 2, U"2005/12");
  ReportSettings settings = ForMonths({U"2005/12"});
  // The empty earlier table still makes this a comparison; the list of missing months is what
  // brings the note, which names them joined by 、.
  settings.earlierMissing = {U"2005/10", U"2005/11"};
  const RankingReport report = BuildRankingReport(table, {}, settings, &earlier);
  const std::string note =
      "※ 前の期間の 2005/10、2005/11 を取得できなかったため、変動と前回の順位は正しくありません";
  EXPECT_THAT(Written(report, ReportFormat::Markdown),
              ::testing::StartsWith("**2005/12 コメントランキング**\n\n" + note + "\n\n| 順位 |"));
  EXPECT_THAT(Written(report, ReportFormat::Html),
              HasSubstr("コメントランキング</p>\n<p style=\"margin:0 0 6px;color:#b3261e\">" +
                        note + "</p>\n<table"));
  EXPECT_THAT(Written(report, ReportFormat::Text), ::testing::StartsWith(note + "\n順位  変動"));
  for (const ReportFormat format : {ReportFormat::Csv, ReportFormat::Tsv, ReportFormat::Json}) {
    EXPECT_THAT(Written(report, format), Not(HasSubstr("※"))) << static_cast<int>(format);
  }
  // A whole comparison, or none, says nothing.
  settings.earlierMissing.clear();
  EXPECT_THAT(Written(BuildRankingReport(table, {}, settings, &earlier), ReportFormat::Markdown),
              Not(HasSubstr("※")));
  // Missing months alone do not bring the note: without an earlier table there are no changes or
  // earlier ranks to warn about.
  settings.earlierMissing = {U"2005/11"};
  EXPECT_THAT(Written(BuildRankingReport(table, {}, settings), ReportFormat::Markdown),
              Not(HasSubstr("※")));
}

TEST(ReportWriterTest, CsvKeepsFirstSeenOrderWithTheChangeLast) {
  // The fields are name, count, last month, what December added, change and earlier rank, with no
  // header and with CRLF line ends. A new name leaves the last field empty, where TSV writes a
  // dash and JSON null.
  EXPECT_EQ(Written(December(true), ReportFormat::Csv),
            "こはる,1,2005/12,1,↓2,2\r\n<script>alert(1)</script>,2,2005/12,2,NEW,\r\n"
            "たろう,4,2005/12,4,→,1\r\nﾐｹ,2,2005/12,2,↑1,3\r\n");
}

TEST(ReportWriterTest, JsonGivesTheChangeAndTheEarlierRankOrNull) {
  const std::string json = Written(December(), ReportFormat::Json);
  EXPECT_THAT(json, HasSubstr("\"name\": \"たろう\", \"count\": 4, \"last_month\": \"2005/12\", "
                              "\"change\": \"→\", \"earlier_rank\": 1}"));
  EXPECT_THAT(json, HasSubstr("\"change\": \"NEW\", \"earlier_rank\": null}"));
}

TEST(ReportWriterTest, HtmlIsAFragmentWithEscapedNamesBarsAndTheTopThreeMarked) {
  const std::string html = Written(December(), ReportFormat::Html);
  // rfind with position 0 can match only at the start, so this checks the beginning without
  // searching the whole string.
  EXPECT_EQ(html.rfind("<div style=", 0), 0u);
  EXPECT_THAT(html, HasSubstr(">2005/12 コメントランキング</p>"));
  EXPECT_THAT(html, HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;"));
  // The fragment goes into somebody else's page, so it may bring no page elements of its own, load
  // nothing from outside and rely on no style sheet; its styling is all inline.
  for (const char* absent : {"<script", "<html", "<body", "<link", "src=", "url(", "class="}) {
    EXPECT_THAT(html, Not(HasSubstr(absent))) << absent;
  }
  // Bars in proportion to the counts, 200 pixels for the largest.
  EXPECT_THAT(html, HasSubstr("width:200px"));
  // 2 of 4 comments make 100 of the 200 pixels, and 1 of 4 makes 50.
  EXPECT_THAT(html, HasSubstr("width:100px"));
  EXPECT_THAT(html, HasSubstr("width:50px"));
  // Ranks 1 and 2 are marked; rank 4 is not.
  EXPECT_THAT(html, HasSubstr("<tr style=\"font-weight:bold\"><td style=\"padding:2px 8px;"
                              "border-bottom:1px solid #ddd;text-align:right;background:#f2c94c\">"
                              "1</td>"));
  EXPECT_THAT(html, HasSubstr("<tr><td style=\"padding:2px 8px;border-bottom:1px solid #ddd;"
                              "text-align:right\">4</td>"));
  EXPECT_THAT(html, HasSubstr(">↑1</td>"));
}

// The line of the html table that holds a name.
std::string HtmlRowOf(const std::string& html, const std::string& name) {
  // Matches the whole cell, so a name that is part of a longer one is not mistaken for it. The
  // name must be given as escaped in the HTML. When it is not found the result is empty, which
  // makes the caller's HasSubstr fail.
  const std::size_t at = html.find(">" + name + "</td>");
  if (at == std::string::npos) return {};
  const std::size_t start = html.rfind("<tr", at);
  return html.substr(start, html.find("</tr>", at) - start);
}

// Gold, silver and bronze mark the first three ranks; a rise is green and a fall red; the bar of
// a count far below the largest still shows, one pixel long.
TEST(ReportWriterTest, HtmlMarksTheFirstThreeRanksTheMovesAndTheSmallestBar) {
  const std::string html = Written(testing::MedalsAndMoves(), ReportFormat::Html);
  // Each piece runs up to the closing tag of its cell. For rank 4 the quote right after
  // text-align:right therefore also shows that no background colour follows.
  const struct {
    const char* name;
    const char* rankStyle;
    const char* change;
  } rows[] = {
      {"rise", "text-align:right;background:#f2c94c\">1</td>", "color:#1e8e3e\">↑3</td>"},
      {"fall", "text-align:right;background:#c9ccd1\">2</td>", "color:#d93025\">↓1</td>"},
      {"new", "text-align:right;background:#d9a066\">3</td>", "color:#e37400\">NEW</td>"},
      {"one", "text-align:right\">4</td>", "color:#d93025\">↓2</td>"},
  };
  for (const auto& row : rows) {
    // Searching only the row of the name keeps a colour or a sign in another row from satisfying
    // the check.
    const std::string line = HtmlRowOf(html, row.name);
    EXPECT_THAT(line, HasSubstr(row.rankStyle)) << row.name;
    EXPECT_THAT(line, HasSubstr(row.change)) << row.name;
  }
  EXPECT_THAT(HtmlRowOf(html, "rise"), HasSubstr("width:200px"));
  EXPECT_THAT(HtmlRowOf(html, "one"), HasSubstr("width:1px"));
}

TEST(ReportWriterTest, HtmlWritesWhatTheEncodingLacksAsNumericReferences) {
  CommenterTable table;
  Record(table, U"ゆき😀", 1, U"2005/12");
  Record(table, U"①たろう", 1, U"2005/12");
  const RankingReport report = BuildRankingReport(table, {}, ForMonths({U"2004/09", U"2004/12"}));
  WriterSettings eucJp;
  // This encoding lacks the emoji and the 〜 of the title, which become references, but has ①,
  // which stays.
  eucJp.holds = testing::HeldByEucJp;
  const std::string html = Written(report, ReportFormat::Html, eucJp);
  EXPECT_THAT(html, HasSubstr(">ゆき&#x1F600;</td>"));
  EXPECT_THAT(html, HasSubstr(">①たろう</td>"));
  EXPECT_THAT(html, HasSubstr(">2004/09&#x301C;2004/12 コメントランキング<"));
  WriterSettings ascii;
  // With ASCII only, even the kana turn into references: ゆ is U+3086 and き is U+304D.
  ascii.holds = [](char32_t c) { return c < 0x80; };
  EXPECT_THAT(Written(report, ReportFormat::Html, ascii), HasSubstr(">&#x3086;&#x304D;&#x1F600;<"));
  // With no holds set, characters are written as they are.
  EXPECT_THAT(Written(report, ReportFormat::Html), HasSubstr(">ゆき😀</td>"));
}

// What XML 1.0 text cannot hold shows as U+FFFD in the HTML and the SVG chart alike; the
// characters beside those ranges stay as they are.
TEST(ReportWriterTest, HtmlAndTheChartShowWhatXmlCannotHoldAsReplacementCharacters) {
  // The flag says whether U+FFFD is expected. The cases sit on both sides of the edges: U+FDCF and
  // U+FDF0 stay while U+FDD0 and U+FDEF go, and U+D7FF and U+E000 stay around the surrogates.
  const std::vector<std::pair<char32_t, bool>> cases = {
      {0xFFFE, true},  {0xFFFF, true},   {0x1FFFE, true},   {0x10FFFF, true}, {0xFDD0, true},
      {0xFDEF, true},  {0xD800, true},   {0xDFFF, true},    {0x0001, true},   {0x0085, true},
      {0xFFFD, false}, {0xFFFC, false},  {0xFDCF, false},   {0xFDF0, false},  {0xD7FF, false},
      {0xE000, false}, {0x1FFFD, false}, {0x10FFFD, false}, {0x10000, false}, {U'ア', false},
  };
  for (const auto& [c, replaced] : cases) {
    CommenterTable table;
    const Text name = {U'a', c, U'b'};
    Record(table, name, 1, U"2005/12");
    const RankingReport report = BuildRankingReport(table, {}, ForMonths({U"2005/12"}));
    const Text shown = {U'a', replaced ? U'\uFFFD' : c, U'b'};
    // Compared as UTF-32, so that each character is one element; the chart comes as UTF-8 and is
    // decoded first. The a and b around the character show that exactly one sign replaced it.
    const std::u32string html = testing::WrittenReport(report, ReportFormat::Html);
    EXPECT_NE(html.find(JoinedText(U">", shown, U"</td>")), Text::npos)
        << std::hex << static_cast<unsigned>(c);
    const std::u32string svg = FromUtf8(testing::WrittenChartSvg(LayOutChart(report, kChartRanks)));
    EXPECT_NE(svg.find(JoinedText(U">", shown, U"</text>")), Text::npos)
        << std::hex << static_cast<unsigned>(c);
  }
}

// Code page 932 and EUC-JP hold neither █ nor 〜: the bars and the range take signs they hold.
TEST(ReportWriterTest, MarkdownDrawsWithSignsTheEncodingHolds) {
  CommenterTable table;
  Record(table, U"たろう", 2, U"2004/12");
  Record(table, U"ﾐｹ", 1, U"2004/12");
  const RankingReport report = BuildRankingReport(table, {}, ForMonths({U"2004/09", U"2004/12"}));
  WriterSettings eucJp;
  eucJp.holds = testing::HeldByEucJp;
  // The largest count gets 20 signs and half of it 10. ■ stands in for █, and the fullwidth ～ for
  // 〜.
  EXPECT_EQ(Written(report, ReportFormat::Markdown, eucJp),
            "**2004/09～2004/12 コメントランキング**\n\n"
            "| 順位 | 名前 | 回数 | グラフ |\n"
            "| ---: | :--- | ---: | :--- |\n"
            "| **1** | たろう | 2 | ■■■■■■■■■■■■■■■■■■■■ |\n"
            "| **2** | ﾐｹ | 1 | ■■■■■■■■■■ |\n");
  WriterSettings ascii;
  ascii.holds = [](char32_t c) { return c < 0x80; };
  const std::string plain = Written(report, ReportFormat::Markdown, ascii);
  // ASCII has neither ■ nor ～, so # and ~ are used. The tilde needs a backslash because GitHub
  // reads tildes as strikethrough marks.
  EXPECT_THAT(plain, HasSubstr("**2004/09\\~2004/12 "));
  EXPECT_THAT(plain, HasSubstr(" | 1 | ########## |\n"));
}

TEST(ReportWriterTest, StandaloneHtmlIsACompleteUtf8Page) {
  WriterSettings standalone;
  standalone.standalone = true;
  const std::string page = Written(December(), ReportFormat::Html, standalone);
  // The same fragment, starting at its div, is wrapped in a page. The charset is declared ahead of
  // the title, which already holds Japanese text.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>2005/12 コメントランキング</title>\n</head>\n<body>\n<div style=",
                       0),
            0u);
  EXPECT_TRUE(page.ends_with("</table>\n</div>\n</body>\n</html>\n"));
}

TEST(ReportWriterTest, MarkdownIsAGithubTableWithEscapedNames) {
  // The month column stands between the count and the bar. The bars are 20, 10, 10 and 5 signs for
  // 4, 2, 2 and 1 comments, and only ranks up to 3 are bold.
  EXPECT_EQ(Written(December(true), ReportFormat::Markdown),
            "**2005/12 コメントランキング**\n\n"
            "| 順位 | 変動 | 前回 | 名前 | 回数 | 2005/12 | グラフ |\n"
            "| ---: | :--- | ---: | :--- | ---: | ---: | :--- |\n"
            "| **1** | → | 1 | たろう | 4 | 4 | ████████████████████ |\n"
            "| **2** | NEW | - | \\<script\\>alert(1)\\</script\\> | 2 | 2 | ██████████ |\n"
            "| **2** | ↑1 | 3 | ﾐｹ | 2 | 2 | ██████████ |\n"
            "| 4 | ↓2 | 2 | こはる | 1 | 1 | █████ |\n");
  // Names with signs that would break the table or be read as markup. Markdown trims the spaces at
  // the edges of a cell, so the outermost one is written as &#32; and those further in stay plain.
  // A line break would end the row and shows as U+FFFD.
  const std::vector<std::pair<Text, std::string>> names = {{U"a|b", "a\\|b"},
                                                           {U"C:\\zumie", "C:\\\\zumie"},
                                                           {U"*きら*", "\\*きら\\*"},
                                                           {U"_ゆき", "\\_ゆき"},
                                                           {U"`x` [y](z)", "\\`x\\` \\[y\\](z)"},
                                                           {U"ken ", "ken&#32;"},
                                                           {U" ken  ", "&#32;ken &#32;"},
                                                           {U"a\nb",
                                                            "a\xEF\xBF\xBD"
                                                            "b"}};
  for (const auto& [name, shown] : names) {
    CommenterTable table;
    Record(table, name, 1, U"2005/12");
    // The bars around the name are part of the search, so anything extra before or after it in the
    // cell fails the test.
    EXPECT_THAT(
        Written(BuildRankingReport(table, {}, ForMonths({U"2005/12"})), ReportFormat::Markdown),
        HasSubstr("| **1** | " + shown + " | 1 |"))
        << ToUtf8(name);
  }
}

}  // namespace
}  // namespace zumie
