#include "app/cli/rank_command.h"

#include <exception>
#include <filesystem>

#include "app/actions/get_comments.h"
#include "app/cli/console_window.h"
#include "app/cli/rank_options.h"
#include "app/cli/ranking_report.h"
#include "common/charset.h"
#include "common/code_page.h"
#include "common/state_texts.h"
#include "export/output_file.h"
#include "retrieval/curl_downloader.h"
#include "retrieval/iconv_page_converter.h"

namespace zumie {
namespace {

std::vector<std::int32_t> Counts(const CommenterTable& table) {
  std::vector<std::int32_t> counts;
  for (std::int32_t slot = 0; slot < table.EntryCount(); ++slot) {
    counts.push_back(table.Slot(slot).Count);
  }
  return counts;
}

// What each month added to each slot, from the counts before and after it.
std::vector<std::int32_t> Added(const std::vector<std::int32_t>& before,
                                const std::vector<std::int32_t>& after) {
  std::vector<std::int32_t> added = after;
  for (std::size_t slot = 0; slot < before.size(); ++slot) added[slot] -= before[slot];
  return added;
}

void WriteReport(const std::string& bytes, const RankOptions& options, std::ostream& out) {
  if (!options.output) {
    out << bytes;
    out.flush();
    return;
  }
  ReplacingFileOpener opener;
  const auto file = opener.Open(*options.output);
  file->Write(bytes);
  file->Commit();
}

}  // namespace

int RunRank(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors,
            bool errorsAreTerminal) {
  RankOptions options;
  try {
    options = ParseRankOptions(arguments);
  } catch (const UsageError& error) {
    errors << "zumie-rank: " << error.what() << "\n\n" << kRankUsage;
    return 2;
  }
  if (options.help) {
    out << kRankUsage;
    return 0;
  }

  const std::string codePage = SystemCodePage();
  ConsoleWindow window(errors, errorsAreTerminal, codePage);
  InstantTickClock clock;
  CommenterTable table;
  CurlDownloader downloader;
  IconvPageConverter converter;
  Retrieval retrieval{downloader, converter, std::filesystem::temp_directory_path()};
  ActionContext context{window, clock, table, retrieval};
  window.SetRunGetComments([&] { GetComments(context); });
  window.SetTextBox(TextBox::Text1, FromUtf8(options.cgiAddress));
  window.SetRankingMode(options.mode);

  std::vector<std::vector<std::int32_t>> countsByMonth;
  std::vector<Text> failedMonths;
  for (const Text& month : options.months) {
    const std::vector<std::int32_t> before = Counts(table);
    const int messagesBefore = window.MessagesShown();
    window.WriteMonthText(month);
    GetComments(context);
    window.EndProgressLine();
    // A month fails when no page came, or when what came was the server-not-found page.
    if (window.State() == kFetchFailedText || window.MessagesShown() != messagesBefore) {
      failedMonths.push_back(month);
    }
    countsByMonth.push_back(Added(before, Counts(table)));
  }

  const std::vector<RankedCommenter> ranking =
      RankCommenters(table, countsByMonth, options.excluded);
  try {
    WriteReport(EncodeText(FormatReport(ranking, table, options), codePage.c_str()), options, out);
  } catch (const std::exception& error) {
    errors << "zumie-rank: cannot write " << options.output->string() << ": " << error.what()
           << "\n";
    return 1;
  }
  if (!failedMonths.empty()) {
    Text list;
    for (const Text& month : failedMonths) list += (list.empty() ? U"" : U", ") + month;
    errors << "zumie-rank: could not fetch " << EncodeText(list, codePage.c_str()) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace zumie
