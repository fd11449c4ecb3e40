#include "app/cli/rank_write.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "aliases/suggest_aliases.h"
#include "app/cli/text_encoder.h"
#include "common/path_text.h"
#include "platform/translation.h"
#include "report/chart_layout.h"
#include "report/chart_svg.h"
#include "report/comment_list.h"
#include "report/ranking_report.h"
#include "report/report_writer.h"

namespace zumie {
namespace {

constexpr int kSignalStatusBase = 128;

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
// ASCII, which is UTF-8 too. Markdown draws its signs with what its encoding holds, and the text
// table measures its columns by it, unless the stream takes the characters themselves.
WriterSettings WriterSettingsFor(const RankOptions& options, bool toCharacters) {
  WriterSettings settings;
  settings.standalone = options.standalone;
  settings.ambiguousWidth = options.ambiguousWidth.value_or(AmbiguousWidth::Narrow);
  if (options.format == ReportFormat::Text) {
    if (!toCharacters && !TextEncoder(options.encoding).HoldsEveryCharacter()) {
      settings.holds = [held = std::make_shared<EncodingHolds>(options.encoding)](char32_t c) {
        return (*held)(c);
      };
    }
    return settings;
  }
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

// How many of the names written, the report's rows or the suggestions' names, the encoder cannot
// write whole. Read from them again rather than kept aside, a list as long as the report.
std::int32_t NamesNotWritable(const std::optional<RankingReport>& shown,
                              const std::vector<AliasSuggestion>& suggestions,
                              const TextEncoder& encoder) {
  std::int32_t unwritable = 0;
  const auto count = [&](std::u32string_view name) {
    if (!encoder.CanEncode(name)) ++unwritable;
  };
  if (shown) {
    for (const ReportRow& row : shown->rows) count(shown->NameOf(row));
  }
  for (const AliasSuggestion& suggestion : suggestions) {
    for (const std::u32string_view name : suggestion.names) count(name);
  }
  return unwritable;
}

Text Joined(const std::vector<Text>& months) {
  Text list;
  for (const Text& month : months) list += (list.empty() ? U"" : U", ") + month;
  return list;
}

// The comment before a suggested group that takes in groups of the file.
Text ReplacesText(const std::vector<int>& lines) {
  Text numbers;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    numbers += (i > 0 ? U", " : U"") + DecimalText(lines[i]);
  }
  return lines.size() == 1 ? Tr("replaces line %s", {numbers}) : Tr("replaces lines %s", {numbers});
}

// What the report is made of besides the tallies.
ReportSettings ReportSettingsFor(const RankOptions& options, const AliasSet& aliases,
                                 const std::vector<Text>& earlierMissing) {
  ReportSettings settings;
  settings.earlierMissing = earlierMissing;
  settings.months = options.months;
  settings.mode = options.mode;
  settings.byMonth = options.byMonth;
  settings.aliases = aliases;
  settings.excluded = options.excluded;
  settings.top = options.top;
  return settings;
}

Text NameOf(const std::filesystem::path& path) { return FromUtf8(Utf8Path(path)); }

}  // namespace

std::optional<RankOutputs> OpenRankOutputs(const RankOptions& options, FileOpener& files,
                                           ConsoleWindow& console) {
  const auto open = [&](const std::optional<std::filesystem::path>& path,
                        std::unique_ptr<OutputFile>& file) {
    if (!path) return true;
    try {
      file = files.Open(*path);
      return true;
    } catch (const std::exception& error) {
      console.WriteErrorLine(Tr("cannot write %s: %s", {NameOf(*path), FromUtf8(error.what())}));
      return false;
    }
  };
  RankOutputs outputs;
  if (!open(options.output, outputs.report) || !open(options.chart, outputs.chart)) {
    return std::nullopt;
  }
  return outputs;
}

int StoppedBySignal(int signal, ConsoleWindow& console) {
  console.WriteErrorLine(Tr("stopped by signal %s", {DecimalText(signal)}));
  return kSignalStatusBase + signal;
}

int WriteRankOutputs(const RankOptions& options, const AliasSet& aliases,
                     const RankTallies& tallies, RankOutputs& outputs, TextOutput& out,
                     ConsoleWindow& console, const std::function<int()>& caughtSignal) {
  std::unique_ptr<OutputFile>& file = outputs.report;
  std::unique_ptr<OutputFile>& chartFile = outputs.chart;
  const CommenterTable& table = tallies.table;
  const std::vector<Text>& failedMonths = tallies.failedMonths;
  // Files are written only when every month came, or when asked to all the same.
  const bool writeFiles = failedMonths.empty() || options.partial;
  // The months of the earlier period that did not come: the changes cannot be right.
  std::vector<Text> earlierMissing;
  for (const Text& month : options.earlierMonths) {
    if (std::find(failedMonths.begin(), failedMonths.end(), month) != failedMonths.end()) {
      earlierMissing.push_back(month);
    }
  }
  if (!earlierMissing.empty() && !options.suggestAliases) {
    console.WriteErrorLine(
        Tr("--compare: %s of the earlier period could not be fetched, so the changes and the "
           "earlier ranks are not right",
           {Joined(earlierMissing)}));
  }
  std::optional<RankingReport> shown;
  std::vector<AliasSuggestion> suggestions;
  if (writeFiles || !file) {
    // A signal while the report is written stops it there: the temporary file goes and the old
    // output stays.
    const auto stopWhenAsked = [&] {
      if (caughtSignal() != 0) throw ShutdownRequested{};
    };
    TextEncoder encoder(EncodingFor(options));
    // Each piece is encoded as it goes; the file takes the place of the old one only once whole.
    const ReportWriter write = [&](const Text& piece) {
      stopWhenAsked();
      if (file) {
        file->Write(encoder.Encode(piece));
      } else if (!out.Write(piece, encoder)) {
        throw std::system_error(out.Failure());
      }
    };
    // The output a failure is named by.
    Text target = file ? NameOf(*options.output) : Tr("standard output");
    try {
      if (options.comments) {
        WriteCommentList(tallies.comments, options.format, write);
        // A name mistyped lists nothing: standard error says so, the list keeps its shape.
        if (tallies.comments.empty()) {
          console.WriteErrorLine(
              Tr("no comment of %s was counted in the months asked for", {*options.comments}));
        }
      } else if (options.suggestAliases) {
        suggestions = SuggestAliases(table, aliases, options.excluded, PlatformUnicodeFolding());
        write(AliasSuggestionLines(suggestions, ReplacesText));
      } else {
        shown = BuildRankingReport(table, tallies.countsByMonth,
                                   ReportSettingsFor(options, aliases, earlierMissing),
                                   options.earlierMonths.empty() ? nullptr : &tallies.earlier);
        WriteReport(*shown, options.format,
                    WriterSettingsFor(options, !file && out.TakesCharacters()), write);
      }
      if (!(chartFile && writeFiles && shown)) chartFile.reset();
      if (chartFile) {
        target = NameOf(*options.chart);
        const ChartLayout chart = LayOutChart(*shown, options.top.value_or(kChartRanks));
        WriteChartSvg(chart, [&](const Text& piece) { chartFile->Write(ToUtf8(piece)); });
      }
      stopWhenAsked();
      // Both files are written and flushed before either takes its place, so that a failure of
      // one leaves both as they were.
      const std::pair<OutputFile*, Text> written[] = {
          {file.get(), file ? NameOf(*options.output) : Text()},
          {chartFile.get(), chartFile ? NameOf(*options.chart) : Text()}};
      for (const auto& [each, name] : written) {
        target = name;
        if (each) each->Flush();
      }
      for (const auto& [each, name] : written) {
        target = name;
        if (each) each->Commit();
      }
    } catch (const ShutdownRequested&) {
      file.reset();
      chartFile.reset();
      return StoppedBySignal(caughtSignal(), console);
    } catch (const std::exception& error) {
      console.WriteErrorLine(Tr("cannot write %s: %s", {target, FromUtf8(error.what())}));
      return 1;
    }
    const std::int32_t unwritable =
        encoder.Replaced() > 0 ? NamesNotWritable(shown, suggestions, encoder) : 0;
    if (unwritable > 0) {
      console.WriteErrorLine(
          Tr("%s names hold characters that --encoding %s cannot write; each shows as \"?\". "
             "--encoding utf-8 writes every name",
             {DecimalText(unwritable), FromUtf8(EncodingName(encoder.Encoding()))}));
    } else if (encoder.Replaced() > 0) {
      // The report's own words, or the U+FFFD that stands for a control character.
      console.WriteErrorLine(
          Tr("%s characters of the report cannot be written in --encoding %s; each shows as "
             "\"?\". --encoding utf-8 writes every character",
             {DecimalText(static_cast<long long>(encoder.Replaced())),
              FromUtf8(EncodingName(encoder.Encoding()))}));
    }
  }
  if (!failedMonths.empty()) {
    console.WriteErrorLine(Tr("could not fetch %s", {Joined(failedMonths)}));
    for (const auto& path : {options.output, options.chart}) {
      if (path && !writeFiles) {
        console.WriteErrorLine(
            Tr("%s is left as it was (--partial writes it all the same)", {NameOf(*path)}));
      }
    }
    return 1;
  }
  return 0;
}

}  // namespace zumie
