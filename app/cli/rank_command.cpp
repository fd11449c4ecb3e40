#include "app/cli/rank_command.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "aliases/merge_aliases.h"
#include "aliases/suggest_aliases.h"
#include "app/actions/fetch_month.h"
#include "app/cli/console_window.h"
#include "app/cli/locale_width.h"
#include "app/cli/text_encoder.h"
#include "common/address_text.h"
#include "common/path_text.h"
#include "common/pause.h"
#include "export/output_file.h"
#include "platform/interrupt_signals.h"
#include "platform/translation.h"
#include "report/chart_layout.h"
#include "report/chart_svg.h"
#include "report/ranking_report.h"
#include "report/report_writer.h"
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

// The chart shows the first 20 ranks unless --top says otherwise.
constexpr int kChartRanks = 20;

// Whether the encoding holds a character, asked once for each character.
class EncodingHolds {
 public:
  explicit EncodingHolds(OutputEncoding encoding) : encoder_(encoding) {}
  bool operator()(char32_t c) {
    const auto known = held_.find(c);
    if (known != held_.end()) return known->second;
    const bool held = encoder_.CanEncode(c);
    held_.emplace(c, held);
    return held;
  }

 private:
  TextEncoder encoder_;
  std::map<char32_t, bool> held_;
};

// The encoding of the report's bytes: JSON is UTF-8, as RFC 8259 requires, and so is a standalone
// page in a file, which says so in its head; every other goes as --encoding says.
OutputEncoding EncodingFor(const RankOptions& options) {
  const bool utf8File =
      options.format == ReportFormat::Html && options.standalone && options.output;
  return options.format == ReportFormat::Json || utf8File ? OutputEncoding::Utf8 : options.encoding;
}

// How the report's texts become bytes: an html fragment holds what its encoding can, every other
// character a numeric reference; a standalone page on a stream, whose head says UTF-8, holds only
// ASCII, which is UTF-8 too. Markdown draws its signs with what its encoding holds.
WriterSettings WriterSettingsFor(const RankOptions& options) {
  WriterSettings settings;
  settings.standalone = options.standalone;
  settings.ambiguousWidth = options.ambiguousWidth.value_or(AmbiguousWidth::Narrow);
  if (options.format != ReportFormat::Html && options.format != ReportFormat::Markdown) {
    return settings;
  }
  if (!options.standalone) {
    settings.holds = [held = std::make_shared<EncodingHolds>(EncodingFor(options))](char32_t c) {
      return (*held)(c);
    };
  } else if (!options.output) {
    settings.holds = [](char32_t c) { return c < 0x80; };
  }
  return settings;
}

// How many of the ranking's names the encoder cannot write whole.
std::int32_t NamesNotWritable(const CommenterTable& table, const std::vector<Text>& excluded,
                              const TextEncoder& encoder) {
  std::int32_t count = 0;
  for (std::int32_t slot = 0; slot < table.EntryCount(); ++slot) {
    const std::u32string_view name = table.Slot(slot).Name;
    if (std::find(excluded.begin(), excluded.end(), name) == excluded.end() &&
        !encoder.CanEncode(name)) {
      ++count;
    }
  }
  return count;
}

Text Joined(const std::vector<Text>& months) {
  Text list;
  for (const Text& month : months) list += (list.empty() ? U"" : U", ") + month;
  return list;
}

// The alias file asked for, or no groups; a signal stops its read. Throws AliasFileError,
// std::runtime_error and ShutdownRequested.
AliasSet ReadAliases(const RankOptions& options) {
  if (!options.aliases) return AliasSet();
  return AliasSet::ReadFile(*options.aliases, [] { return CaughtInterruptSignal() != 0; });
}

// The comment before a suggested group that takes in groups of the file.
Text ReplacesText(const std::vector<int>& lines) {
  Text numbers;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    numbers += (i > 0 ? U", " : U"") + DecimalText(lines[i]);
  }
  return lines.size() == 1 ? Tr("replaces line %s", {numbers}) : Tr("replaces lines %s", {numbers});
}

// The ranking that every format and the chart show, made from the tallies: with an alias file,
// each group is one row, in the months asked for and in the earlier period alike. The report
// reads its names from the tables it is made of, so it keeps them. Throws std::overflow_error.
class ShownRanking {
 public:
  ShownRanking(const CommenterTable& table, const MonthCounts& countsByMonth,
               const CommenterTable& earlier, const AliasSet& aliases, const RankOptions& options) {
    ReportSettings settings;
    settings.months = options.months;
    settings.mode = options.mode;
    settings.byMonth = options.byMonth;
    settings.excluded = options.excluded;
    settings.top = options.top;
    const bool compare = !options.earlierMonths.empty();
    if (aliases.empty()) {
      report_ = BuildRankingReport(table, countsByMonth, settings, compare ? &earlier : nullptr);
      return;
    }
    // A name left out takes its whole group with it.
    for (Text& name : settings.excluded) name = aliases.ShownNameOf(name);
    merged_ = MergeAliases(table, aliases);
    mergedEarlier_ = MergeAliases(earlier, aliases);
    report_ = BuildRankingReport(merged_->table, MergeMonthCounts(countsByMonth, *merged_),
                                 settings, compare ? &mergedEarlier_->table : nullptr);
  }
  const RankingReport& Report() const { return report_; }

 private:
  std::optional<MergedTally> merged_, mergedEarlier_;
  RankingReport report_;
};

}  // namespace

int RunRank(const std::vector<std::string>& arguments, ArgumentEncoding encoding, TextOutput& out,
            TextOutput& errors, TickClock& clock) {
  // What goes to standard error before the window is made, and the texts of --help and --version,
  // cannot fail the run.
  RankOptions options;
  try {
    options = ParseRankOptions(arguments, encoding);
  } catch (const UsageError& error) {
    // The error and a pointer to the help, so that the error stays on the screen.
    static_cast<void>(errors.Write(U"zumie-rank: " +
                                   FromUtf8(HidePassword(ToUtf8(error.Message()))) + U"\n" +
                                   Tr("For more, see zumie-rank --help") + U"\n"));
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

  ConsoleWindow window(errors, FromUtf8(options.cgiAddress), options.mode);
  AliasSet aliases;
  try {
    aliases = ReadAliases(options);
  } catch (const ShutdownRequested&) {
    return StoppedBy(CaughtInterruptSignal(), window);
  } catch (const std::exception& error) {
    window.WriteErrorLine(FromUtf8(Utf8Path(*options.aliases)) + U": " + FromUtf8(error.what()));
    return 2;
  }
  const auto nameOf = [](const std::filesystem::path& path) { return FromUtf8(Utf8Path(path)); };

  // The output files are opened first, so that one that cannot be written is found before any
  // fetch.
  ReplacingFileOpener opener;
  const auto open = [&](const std::optional<std::filesystem::path>& path,
                        std::unique_ptr<OutputFile>& file) {
    if (!path) return true;
    try {
      file = opener.Open(*path);
      return true;
    } catch (const std::exception& error) {
      window.WriteErrorLine(Tr("cannot write %s: %s", {nameOf(*path), FromUtf8(error.what())}));
      return false;
    }
  };
  std::unique_ptr<OutputFile> file, chartFile;
  if (!open(options.output, file) || !open(options.chart, chartFile)) return 1;

  HttpDownloader downloader(LimitsOf(options), [] { return CaughtInterruptSignal() != 0; });
  FetchServices retrieval{downloader};
  // The window paces its reading so that it stays live; the command line has nothing to keep live.
  InstantTickClock reading;

  // Fetches and tallies months into a table; gives what each month added to each slot, kept
  // only for --by-month: a long range of many names would cost months × names otherwise.
  std::vector<Text> failedMonths;
  const auto tally = [&](const std::vector<Text>& months, CommenterTable& table) {
    MonthCounts countsByMonth;
    for (const Text& month : months) {
      // A pause between months, as the window makes, so that a range does not flood the server.
      if (&month != &months.front() && options.pauseMs > 0) Pause(options.pauseMs, clock, window);
      const std::vector<std::int32_t> before =
          options.byMonth ? MonthCounts::CountsOf(table) : std::vector<std::int32_t>();
      window.SetMonth(month);
      FetchedMonth fetched = FetchMonth(window, retrieval, clock, reading);
      const MonthOutcome& outcome = fetched.outcome;
      if (outcome.kind != MonthOutcome::Kind::Error) {
        table.MergeCounts(std::move(fetched.counts));
        ShowMonthEnd(window, outcome);
      }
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
    return countsByMonth;
  };
  CommenterTable table, earlierTable;
  MonthCounts countsByMonth;
  try {
    // The earlier period first, so that the months go oldest first.
    tally(options.earlierMonths, earlierTable);
    countsByMonth = tally(options.months, table);
  } catch (const ShutdownRequested&) {
    // The fetch under way was abandoned.
    return StoppedBy(CaughtInterruptSignal(), window);
  }

  // Files are written only when every month came, or when asked to all the same.
  const bool writeFiles = failedMonths.empty() || options.partial;
  std::optional<ShownRanking> shown;
  if (writeFiles || !file) {
    // A signal while the report is written stops it there: the temporary file goes and the old
    // output stays.
    const auto stopWhenAsked = [] {
      if (CaughtInterruptSignal() != 0) throw ShutdownRequested{};
    };
    TextEncoder encoder(EncodingFor(options));
    // Each piece is encoded as it goes; the file takes the place of the old one only once whole.
    const ReportWriter write = [&](const Text& piece) {
      stopWhenAsked();
      if (file) {
        file->Write(encoder.Encode(piece));
      } else if (!out.Write(piece, encoder)) {
        throw std::runtime_error(ToUtf8(Tr("the stream refused the bytes")));
      }
    };
    try {
      if (options.suggestAliases) {
        write(AliasSuggestionLines(
            SuggestAliases(table, aliases, options.excluded, PlatformUnicodeFolding()),
            ReplacesText));
      } else {
        shown.emplace(table, countsByMonth, earlierTable, aliases, options);
        WriteReport(shown->Report(), options.format, WriterSettingsFor(options), write);
      }
      stopWhenAsked();
      if (file) file->Commit();
    } catch (const ShutdownRequested&) {
      file.reset();
      chartFile.reset();
      return StoppedBy(CaughtInterruptSignal(), window);
    } catch (const std::exception& error) {
      const Text target = file ? nameOf(*options.output) : Tr("standard output");
      window.WriteErrorLine(Tr("cannot write %s: %s", {target, FromUtf8(error.what())}));
      return 1;
    }
    const std::int32_t unwritable =
        encoder.Replaced() > 0 ? NamesNotWritable(table, options.excluded, encoder) : 0;
    if (unwritable > 0) {
      window.WriteErrorLine(
          Tr("%s names hold characters that --encoding %s cannot write; each shows as \"?\". "
             "--encoding utf-8 writes every name",
             {DecimalText(unwritable), FromUtf8(EncodingName(encoder.Encoding()))}));
    } else if (encoder.Replaced() > 0) {
      // The report's own words, or the U+FFFD that stands for a control character.
      window.WriteErrorLine(
          Tr("%s characters of the report cannot be written in --encoding %s; each shows as "
             "\"?\". --encoding utf-8 writes every character",
             {DecimalText(static_cast<long long>(encoder.Replaced())),
              FromUtf8(EncodingName(encoder.Encoding()))}));
    }
  }
  if (chartFile && writeFiles && shown) {
    try {
      const ChartLayout chart = LayOutChart(shown->Report(), options.top.value_or(kChartRanks));
      chartFile->Write(ToUtf8(ChartSvg(chart)));
      chartFile->Commit();
    } catch (const std::exception& error) {
      window.WriteErrorLine(
          Tr("cannot write %s: %s", {nameOf(*options.chart), FromUtf8(error.what())}));
      return 1;
    }
  }
  if (!failedMonths.empty()) {
    window.WriteErrorLine(Tr("could not fetch %s", {Joined(failedMonths)}));
    for (const auto& path : {options.output, options.chart}) {
      if (path && !writeFiles) {
        window.WriteErrorLine(
            Tr("%s is left as it was (--partial writes it all the same)", {nameOf(*path)}));
      }
    }
    return 1;
  }
  return 0;
}

}  // namespace zumie
