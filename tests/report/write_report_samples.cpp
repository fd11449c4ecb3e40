// Writes a ranking with hostile and unusual names into a folder, in the forms a browser shows:
//   fragment.html  the fragment as an EUC-JP diary holds it, after a charset declaration
//   page.html      the standalone UTF-8 page
//   chart.svg      the chart
//   tied.svg       the chart of 25 names tied at the first rank
//   hostile.svg    the chart of names holding what XML text cannot (U+FFFE, a lone surrogate ...)
//   hostile.xml    the html fragment of those names, in UTF-8
//   expected.js    the ranking's names and counts, in rank order, as the JSON format gives them
// usage: write_report_samples FOLDER
#include <filesystem>
#include <fstream>
#include <iostream>

#include "common/charset.h"
#include "report/append_text.h"
#include "report/chart_layout.h"
#include "report/chart_svg.h"
#include "report/report_writer.h"
#include "tests/support/report_texts.h"
#include "tests/support/tally_slots.h"

namespace {

using namespace zumie;

bool Save(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  file.close();
  if (!file) std::cerr << "write_report_samples: cannot write " << path << "\n";
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_report_samples FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  CommenterTable table;
  testing::Record(table, U"たろう", 7, U"2004/12");
  testing::Record(table, U"<script>alert(1)</script>", 5, U"2004/12");
  testing::Record(table, U"ゆき😀", 4, U"2004/12");
  testing::Record(table, U"ﾐｹ&\"こはる'", 2, U"2004/12");
  testing::Record(table, U"①山田　花子", 1, U"2004/11");
  const RankingReport report = BuildRankingReport(
      table, {}, testing::ForMonths({U"2004/09", U"2004/10", U"2004/11", U"2004/12"}));

  CommenterTable tiedTable;
  for (int i = 0; i < 25; ++i)
    testing::Record(tiedTable, JoinedText(U"名前", DecimalText(i)), 3, U"2004/12");
  const RankingReport tied = BuildRankingReport(tiedTable, {}, testing::ForMonths({U"2004/12"}));

  CommenterTable hostileTable;
  const char32_t outsideXml[] = {0xFFFE, 0xFFFF, 0x1FFFE, 0xFDD0, 0xD800, 0xDFFF, 0x0001, 0x0085};
  for (const char32_t c : outsideXml) {
    testing::Record(hostileTable, Text{U'あ', c, U'い'}, 1, U"2004/12");
  }
  const RankingReport hostile =
      BuildRankingReport(hostileTable, {}, testing::ForMonths({U"2004/12"}));

  WriterSettings eucJp;
  eucJp.holds = testing::HeldByEucJp;
  WriterSettings standalone;
  standalone.standalone = true;
  const bool saved =
      Save(folder / "fragment.html",
           "<meta charset=\"euc-jp\">\n" +
               EncodeText(testing::WrittenReport(report, ReportFormat::Html, eucJp),
                          Charset::EucJpMs)) &&
      Save(folder / "page.html",
           ToUtf8(testing::WrittenReport(report, ReportFormat::Html, standalone))) &&
      Save(folder / "chart.svg", testing::WrittenChartSvg(LayOutChart(report, kChartRanks))) &&
      Save(folder / "tied.svg", testing::WrittenChartSvg(LayOutChart(tied, kChartRanks))) &&
      Save(folder / "hostile.svg", testing::WrittenChartSvg(LayOutChart(hostile, kChartRanks))) &&
      Save(folder / "hostile.xml", ToUtf8(testing::WrittenReport(hostile, ReportFormat::Html))) &&
      Save(folder / "expected.js",
           "const expected = " + ToUtf8(testing::WrittenReport(report, ReportFormat::Json, {})) +
               ";\n");
  return saved ? 0 : 1;
}
