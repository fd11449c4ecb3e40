#include "report/report_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/charset.h"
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
  static CommenterTable earlier, table;
  earlier.ResetCommenterTable();
  table.ResetCommenterTable();
  Record(earlier, U"たろう", 3, U"2005/11");
  Record(earlier, U"こはる", 2, U"2005/11");
  Record(earlier, U"ﾐｹ", 1, U"2005/11");
  Record(table, U"こはる", 1, U"2005/12");
  Record(table, U"<script>alert(1)</script>", 2, U"2005/12");
  Record(table, U"たろう", 4, U"2005/12");
  Record(table, U"ﾐｹ", 2, U"2005/12");
  ReportSettings settings = ForMonths({U"2005/12"});
  settings.byMonth = byMonth;
  MonthCounts counts;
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
  EXPECT_THAT(Written(December(), ReportFormat::Text),
              HasSubstr("順位  変動  前回  名前                       回数  日付\n"
                        "   1  →        1  たろう                        4  2005/12\n"));
}

TEST(ReportWriterTest, CsvKeepsFirstSeenOrderWithTheChangeLast) {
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
  EXPECT_EQ(html.rfind("<div style=", 0), 0u);
  EXPECT_THAT(html, HasSubstr(">2005/12 コメントランキング</p>"));
  EXPECT_THAT(html, HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;"));
  for (const char* absent : {"<script", "<html", "<body", "<link", "src=", "url(", "class="}) {
    EXPECT_THAT(html, Not(HasSubstr(absent))) << absent;
  }
  // Bars in proportion to the counts, 200 pixels for the largest.
  EXPECT_THAT(html, HasSubstr("width:200px"));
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

TEST(ReportWriterTest, HtmlWritesWhatTheEncodingLacksAsNumericReferences) {
  CommenterTable table;
  Record(table, U"ゆき😀", 1, U"2005/12");
  Record(table, U"①たろう", 1, U"2005/12");
  const RankingReport report = BuildRankingReport(table, {}, ForMonths({U"2004/09", U"2004/12"}));
  WriterSettings eucJp;
  eucJp.holds = testing::HeldByEucJp;
  const std::string html = Written(report, ReportFormat::Html, eucJp);
  EXPECT_THAT(html, HasSubstr(">ゆき&#x1F600;</td>"));
  EXPECT_THAT(html, HasSubstr(">①たろう</td>"));
  EXPECT_THAT(html, HasSubstr(">2004/09&#x301C;2004/12 コメントランキング<"));
  WriterSettings ascii;
  ascii.holds = [](char32_t c) { return c < 0x80; };
  EXPECT_THAT(Written(report, ReportFormat::Html, ascii), HasSubstr(">&#x3086;&#x304D;&#x1F600;<"));
  EXPECT_THAT(Written(report, ReportFormat::Html), HasSubstr(">ゆき😀</td>"));
}

// Code page 932 and EUC-JP hold neither █ nor 〜: the bars and the range take signs they hold.
TEST(ReportWriterTest, MarkdownDrawsWithSignsTheEncodingHolds) {
  CommenterTable table;
  Record(table, U"たろう", 2, U"2004/12");
  Record(table, U"ﾐｹ", 1, U"2004/12");
  const RankingReport report = BuildRankingReport(table, {}, ForMonths({U"2004/09", U"2004/12"}));
  WriterSettings eucJp;
  eucJp.holds = testing::HeldByEucJp;
  EXPECT_EQ(Written(report, ReportFormat::Markdown, eucJp),
            "**2004/09～2004/12 コメントランキング**\n\n"
            "| 順位 | 名前 | 回数 | グラフ |\n"
            "| ---: | :--- | ---: | :--- |\n"
            "| **1** | たろう | 2 | ■■■■■■■■■■■■■■■■■■■■ |\n"
            "| **2** | ﾐｹ | 1 | ■■■■■■■■■■ |\n");
  WriterSettings ascii;
  ascii.holds = [](char32_t c) { return c < 0x80; };
  const std::string plain = Written(report, ReportFormat::Markdown, ascii);
  EXPECT_THAT(plain, HasSubstr("**2004/09\\~2004/12 "));
  EXPECT_THAT(plain, HasSubstr(" | 1 | ########## |\n"));
}

TEST(ReportWriterTest, StandaloneHtmlIsACompleteUtf8Page) {
  WriterSettings standalone;
  standalone.standalone = true;
  const std::string page = Written(December(), ReportFormat::Html, standalone);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>2005/12 コメントランキング</title>\n</head>\n<body>\n<div style=",
                       0),
            0u);
  EXPECT_TRUE(page.ends_with("</table>\n</div>\n</body>\n</html>\n"));
}

TEST(ReportWriterTest, MarkdownIsAGithubTableWithEscapedNames) {
  EXPECT_EQ(Written(December(true), ReportFormat::Markdown),
            "**2005/12 コメントランキング**\n\n"
            "| 順位 | 変動 | 前回 | 名前 | 回数 | 2005/12 | グラフ |\n"
            "| ---: | :--- | ---: | :--- | ---: | ---: | :--- |\n"
            "| **1** | → | 1 | たろう | 4 | 4 | ████████████████████ |\n"
            "| **2** | NEW | - | \\<script\\>alert(1)\\</script\\> | 2 | 2 | ██████████ |\n"
            "| **2** | ↑1 | 3 | ﾐｹ | 2 | 2 | ██████████ |\n"
            "| 4 | ↓2 | 2 | こはる | 1 | 1 | █████ |\n");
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
    EXPECT_THAT(
        Written(BuildRankingReport(table, {}, ForMonths({U"2005/12"})), ReportFormat::Markdown),
        HasSubstr("| **1** | " + shown + " | 1 |"))
        << ToUtf8(name);
  }
}

}  // namespace
}  // namespace zumie
