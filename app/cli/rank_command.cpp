#include "app/cli/rank_command.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "aliases/merge_aliases.h"
#include "aliases/suggest_aliases.h"
#include "app/actions/get_comments.h"
#include "app/cli/console_window.h"
#include "app/cli/ranking_report.h"
#include "common/address_text.h"
#include "common/interrupt_signals.h"
#include "common/path_text.h"
#include "common/system_charset.h"
#include "common/translation.h"
#include "export/output_file.h"
#include "retrieval/http_downloader.h"

namespace zumie {
namespace {

constexpr int kSignalStatusBase = 128;

DownloadLimits LimitsOf(const RankOptions& options) {
  DownloadLimits limits;
  limits.maxPageBytes = static_cast<std::uint64_t>(options.maxPageMb) << 20;
  limits.totalTimeout = std::chrono::seconds(options.timeoutSeconds);
  return limits;
}

// Why a month failed, in words, or nothing when its page came.
std::optional<Text> FailureOf(const MonthOutcome& outcome) {
  switch (outcome.kind) {
    case MonthOutcome::Kind::PageHad:
      return std::nullopt;
    case MonthOutcome::Kind::ServerNotFound:
      return Tr("the server-not-found page came for %s", {outcome.address});
    case MonthOutcome::Kind::NoPage:
      return Tr("%s for %s", {FromUtf8(outcome.cause), outcome.address});
    case MonthOutcome::Kind::Error:
      return FromUtf8(outcome.cause);
    case MonthOutcome::Kind::Rejected:
      break;
  }
  return Tr("not a month of the form YYYY/MM");
}

// Where the page's character set came from, in words.
Text SourceWords(CharsetSource source) {
  switch (source) {
    case CharsetSource::ByteOrderMark:
      return Tr("from its byte order mark");
    case CharsetSource::Header:
      return Tr("from the Content-Type header");
    case CharsetSource::Meta:
      return Tr("from its meta tag");
    case CharsetSource::Sniffed:
      return Tr("sniffed from its bytes");
    case CharsetSource::Default:
      break;
  }
  return Tr("by default");
}

// What the page's invalid bytes became, or nothing when it had none. A few bad bytes do not fail
// the month: the user hears of them with the charset the page was read in.
std::optional<Text> InvalidBytesNote(const MonthOutcome& outcome) {
  const PageReading& reading = outcome.reading;
  if (reading.invalidSequences == 0) return std::nullopt;
  return Tr("%1$s invalid byte sequences in the page, read as %2$s (%3$s)",
            {DecimalText(static_cast<long long>(reading.invalidSequences)),
             FromUtf8(CharsetName(reading.charset)), SourceWords(reading.source)});
}

// Ends a run stopped by a signal; the output file is left as it was.
int StoppedBy(int signal, ConsoleWindow& window) {
  window.WriteErrorLine(Tr("stopped by signal %s", {DecimalText(signal)}));
  return kSignalStatusBase + signal;
}

Text Joined(const std::vector<Text>& months) {
  Text list;
  for (const Text& month : months) list += (list.empty() ? U"" : U", ") + month;
  return list;
}

// The alias file asked for, or no groups. Throws AliasFileError and std::runtime_error.
AliasSet ReadAliases(const RankOptions& options) {
  return options.aliases ? AliasSet::ReadFile(*options.aliases) : AliasSet();
}

// The comment before a suggested group that takes in groups of the file.
Text ReplacesText(const std::vector<int>& lines) {
  Text numbers;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    numbers += (i > 0 ? U", " : U"") + DecimalText(lines[i]);
  }
  return lines.size() == 1 ? Tr("replaces line %s", {numbers}) : Tr("replaces lines %s", {numbers});
}

// Writes the ranking, its names merged by the alias file, or the suggested groups.
void WriteRun(const CommenterTable& table, const MonthCounts& countsByMonth,
              const AliasSet& aliases, const RankOptions& options, const ReportWriter& write) {
  if (options.suggestAliases) {
    write(AliasSuggestionLines(
        SuggestAliases(table, aliases, options.excluded, PlatformUnicodeFolding()), ReplacesText));
    return;
  }
  if (aliases.empty()) {
    WriteReport(table, countsByMonth, options, write);
    return;
  }
  const MergedTally merged = MergeAliases(table, aliases);
  // A name left out takes its whole group with it.
  RankOptions report = options;
  for (Text& name : report.excluded) name = aliases.ShownNameOf(name);
  WriteReport(merged.table, MergeMonthCounts(countsByMonth, merged), report, write);
}

}  // namespace

int RunRank(const std::vector<std::string>& arguments, ArgumentEncoding encoding, TextOutput& out,
            TextOutput& errors) {
  // What goes to standard error before the window is made, and the texts of --help and --version,
  // cannot fail the run.
  RankOptions options;
  try {
    options = ParseRankOptions(arguments, encoding);
  } catch (const UsageError& error) {
    static_cast<void>(errors.Write(
        U"zumie-rank: " + FromUtf8(HidePassword(ToUtf8(error.Message()))) + U"\n\n" + RankUsage()));
    return 2;
  }
  if (options.help) {
    static_cast<void>(out.Write(RankUsage()));
    return 0;
  }
  if (options.version) {
    static_cast<void>(out.Write(U"zumie-rank " ZUMIE_VERSION "\n"));
    return 0;
  }
  if (!options.ambiguousWidth) options.ambiguousWidth = LocaleAmbiguousWidth();

  ConsoleWindow window(errors);
  AliasSet aliases;
  try {
    aliases = ReadAliases(options);
  } catch (const std::exception& error) {
    window.WriteErrorLine(FromUtf8(Utf8Path(*options.aliases)) + U": " + FromUtf8(error.what()));
    return 2;
  }
  const auto fileName = [&] { return FromUtf8(Utf8Path(*options.output)); };

  // The output is opened first, so that a file that cannot be written is found before any fetch.
  ReplacingFileOpener opener;
  std::unique_ptr<OutputFile> file;
  if (options.output) {
    try {
      file = opener.Open(*options.output);
    } catch (const std::exception& error) {
      window.WriteErrorLine(Tr("cannot write %s: %s", {fileName(), FromUtf8(error.what())}));
      return 1;
    }
  }

  InstantTickClock clock;
  CommenterTable table;
  HttpDownloader downloader(LimitsOf(options), [] { return CaughtInterruptSignal() != 0; });
  FetchServices retrieval{downloader};
  ActionContext context{window, clock, table, retrieval};
  window.SetTextBox(TextBox::Text1, FromUtf8(options.cgiAddress));
  window.SetRankingMode(options.mode);

  // Kept only for --by-month: a long range of many names would cost months × names otherwise.
  MonthCounts countsByMonth;
  std::vector<Text> failedMonths;
  try {
    for (const Text& month : options.months) {
      const std::vector<std::int32_t> before =
          options.byMonth ? MonthCounts::CountsOf(table) : std::vector<std::int32_t>();
      window.WriteMonthText(month);
      const MonthOutcome outcome = GetComments(context);
      window.EndProgressLine();
      if (const std::optional<Text> failure = FailureOf(outcome)) {
        window.WriteErrorLine(month + U": " + *failure);
        failedMonths.push_back(month);
      }
      if (const std::optional<Text> note = InvalidBytesNote(outcome)) {
        window.WriteErrorLine(month + U": " + *note);
      }
      if (options.byMonth) countsByMonth.AddMonth(before, MonthCounts::CountsOf(table));
      window.ProcessPendingEvents();
    }
  } catch (const ShutdownRequested&) {
    // The fetch under way was abandoned.
    return StoppedBy(CaughtInterruptSignal(), window);
  }

  // A file is written only when every month came, or when asked to all the same.
  const bool writeFile = file && (failedMonths.empty() || options.partial);
  if (writeFile || !file) {
    try {
      // Each piece is encoded as it goes; the file takes the place of the old one only once whole.
      WriteRun(table, countsByMonth, aliases, options, [&](const Text& piece) {
        if (file) {
          file->Write(EncodeForSystem(piece));
        } else if (!out.Write(piece)) {
          throw std::runtime_error(ToUtf8(Tr("the stream refused the bytes")));
        }
      });
      if (file) file->Commit();
    } catch (const std::exception& error) {
      const Text target = file ? fileName() : Tr("standard output");
      window.WriteErrorLine(Tr("cannot write %s: %s", {target, FromUtf8(error.what())}));
      return 1;
    }
  }
  if (!failedMonths.empty()) {
    window.WriteErrorLine(Tr("could not fetch %s", {Joined(failedMonths)}));
    if (file && !writeFile) {
      window.WriteErrorLine(
          Tr("%s is left as it was (--partial writes it all the same)", {fileName()}));
    }
    return 1;
  }
  return 0;
}

}  // namespace zumie
