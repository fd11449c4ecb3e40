#include "app/cli/rank_options.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <iterator>
#include <map>
#include <utility>

#include "app/cli/wrapped_lines.h"
#include "common/path_text.h"
#include "platform/same_file.h"
#include "platform/system_charset.h"
#include "platform/translation.h"
#include "retrieval/http_downloader.h"

namespace zumie {

namespace {

struct OptionHelp {
  const char* option;
  Text words;
};

// Each option and what it does; the words are wrapped under the words' column.
std::vector<OptionHelp> OptionHelps() {
  return {
      {"--url CGI", Tr("address of the diary CGI, e.g. http://host/cgi-bin/zumie/zumie.cgi; "
                       "a query or fragment (?mode=past, #top) is dropped, and a password "
                       "in it (http://user:password@host/...) is never shown; kept in "
                       "%s (machine HOST login USER password PW) instead, "
                       "it stays out of the process list",
                       {FromUtf8(NetrcPlace())})},
      {"--month YYYY/MM", Tr("one month")},
      {"--from YYYY/MM", Tr("first month of a range (with --to; ranges may cross years)")},
      {"--to YYYY/MM", Tr("last month of the range")},
      {"--first", Tr("count only the first comment under each entry")},
      {"--format FORMAT", Tr("text (default), csv, tsv, json, html (a fragment to paste into a "
                             "diary post) or markdown")},
      {"--standalone", Tr("with --format html: a complete UTF-8 page instead of a fragment")},
      {"--encoding ENCODING", Tr("utf-8, cp932, euc-jp or locale (default): the character set "
                                 "of text, csv, tsv, markdown and html; json is always UTF-8")},
      {"--by-month", Tr("add a count for each month of the range")},
      {"--compare", Tr("add each name's change against the period just before, of the same "
                       "length (%s) and its rank there",
                       {U"↑3, ↓1, →, NEW"})},
      {"--top N", Tr("only the first N ranks (ties at the last one included)")},
      {"--chart FILE.svg", Tr("also draw a bar chart of the first 20 ranks (or --top N) as SVG")},
      {"--exclude NAME", Tr("leave out a name, and the whole group of its aliases; may be "
                            "repeated")},
      {"--aliases FILE", Tr("merge the names of each line of FILE into one, the first shown "
                            "(UTF-8, one person a line: ken = Ken, KEN; # starts a comment)")},
      {"--suggest-aliases", Tr("list the names that are likely one person (equal in NFKC, in "
                               "lower case and without the spaces at their ends), as lines for "
                               "the alias file, instead of the ranking")},
      {"--comments NAME",
       Tr("list every counted comment of NAME instead of the ranking: its month, "
          "date and time, * when first under its entry, and the name as "
          "written (with --aliases, NAME may be any name of its group); "
          "with --first only the first ones; formats text, csv and json")},
      {"--output FILE",
       Tr("write to FILE instead of standard output; FILE is replaced whole, "
          "and only when every month was fetched; a device, a FIFO or one of "
          "the program's descriptors (/dev/stdout, /dev/fd/N) is written in place")},
      {"--partial", Tr("write FILE also when some month failed")},
      {"--store DIR", Tr("keep the month store in DIR instead of the user's cache folder")},
      {"--offline", Tr("rank from the month store alone, sending no request; a month not in "
                       "it fails")},
      {"--refresh", Tr("fetch every month whole and store it anew")},
      {"--no-store", Tr("neither read nor write the month store")},
      {"--max-page-mb N", Tr("give up a page larger than N MiB (default 64)")},
      {"--timeout SECONDS", Tr("give up a request after SECONDS (default 300)")},
      {"--pause MS", Tr("wait MS milliseconds between two months (default 100, 0 to 60000); "
                        "a range holds at most 1200 months")},
      {"--ambiguous-wide", Tr("in the text table, count characters of ambiguous width (%s) "
                              "as two columns, as a Japanese terminal shows them; the default "
                              "under a Japanese locale",
                              {U"①, ○, ※"})},
      {"--ambiguous-narrow", Tr("count them as one column; the default under other locales")},
      {"--help", Tr("show this text")},
      {"--version", Tr("show the program's version")},
  };
}

}  // namespace

Text RankUsage() {
  // Every line within 80 columns, a wide character two, whatever the language.
  constexpr std::size_t kHelpWidth = 80;
  constexpr std::size_t kWordsColumn = 23;
  // `words` wrapped to the help's width from the column `indent`, the first line after `lead`.
  const auto lines = [](Text lead, const Text& words, std::size_t indent) {
    Text text;
    for (const Text& line : WrappedLines(words, kHelpWidth - indent)) {
      lead.resize(std::max(indent, lead.empty() ? 0 : lead.size() + 1), U' ');
      text += lead + line + U"\n";
      lead.clear();
    }
    return text;
  };
  Text usage =
      lines({},
            Tr("usage: zumie-rank --url CGI (--month YYYY/MM | --from YYYY/MM --to "
               "YYYY/MM) [options]"),
            0) +
      U"\n" +
      lines({}, Tr("Ranks the commenters of a zumie diary from its monthly archive pages."), 0) +
      U"\n";
  for (const OptionHelp& help : OptionHelps()) {
    usage += lines(U"  " + FromUtf8(help.option), help.words, kWordsColumn);
  }
  const Text paragraphs[] = {
      Tr("In the text, tsv, markdown and html formats a control character in a name shows as "
         "U+FFFD; csv and json keep every name exactly (csv quoted where needed, json escaped)."),
      Tr("A month whose page does not come is asked for again up to three times, after 1 s, 2 s "
         "and 4 s, or the longer wait a busy server asks for (Retry-After) up to 60 s, unless the "
         "answer cannot change (a 4xx status other than 408 and 429, for one)."),
      Tr("Exit status: 0 every month fetched; 1 some month failed (each is named with its cause on "
         "standard error, standard output still gets the ranking of the months that came, and FILE "
         "is left as it was unless --partial) or the output cannot be written; 2 bad arguments or "
         "an alias file that cannot be read; 128 + N when stopped by signal N (SIGINT, SIGTERM, "
         "SIGHUP), FILE then left as it was."),
  };
  for (const Text& paragraph : paragraphs) {
    usage += U'\n';
    usage += lines({}, paragraph, 0);
  }
  return usage;
}

namespace {

struct YearMonth {
  int year;
  int month;
};

YearMonth ReadYearMonth(const std::string& text, ArgumentEncoding encoding) {
  const bool shaped = text.size() == 7 && text[4] == '/' &&
                      text.find_first_not_of("0123456789", 0) == 4 &&
                      text.find_first_not_of("0123456789", 5) == std::string::npos;
  if (!shaped) {
    throw UsageError(Tr("not a month of the form YYYY/MM: %s", {DecodeArgument(text, encoding)}));
  }
  const YearMonth value{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5))};
  if (value.month < 1 || value.month > 12) {
    throw UsageError(Tr("no such month: %s", {DecodeArgument(text, encoding)}));
  }
  return value;
}

Text MonthText(YearMonth value) {
  return ZeroPadded(value.year, 4) + U"/" + ZeroPadded(value.month, 2);
}

YearMonth MonthsBefore(YearMonth month, int count) {
  const int index = month.year * 12 + (month.month - 1) - count;
  return {index / 12, index % 12 + 1};
}

std::vector<Text> MonthsFromTo(YearMonth from, YearMonth to) {
  std::vector<Text> months;
  for (YearMonth m = from; m.year < to.year || (m.year == to.year && m.month <= to.month);) {
    months.push_back(MonthText(m));
    if (++m.month > 12) m = {m.year + 1, 1};
  }
  return months;
}

// The diary CGI's address must be an http or https address with a host, and hold no space or
// control character: a line break would end the request line and start a header of its own.
void CheckCgiAddress(const std::string& address) {
  const auto unsafe = [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; };
  if (std::any_of(address.begin(), address.end(), unsafe)) {
    // Shown percent-encoded, so that the message stays one line.
    std::string shown;
    for (const char c : address) {
      if (!unsafe(c)) {
        shown += c;
        continue;
      }
      constexpr char kHex[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      shown += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
    throw UsageError(Tr("--url cannot hold a space, a line break or another control character: %s",
                        {FromUtf8(shown)}));
  }
  std::string lower = address.substr(0, std::min<std::size_t>(address.size(), 8));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t schemeEnd =
      lower.starts_with("http://") ? 7 : (lower.starts_with("https://") ? 8 : 0);
  if (schemeEnd == 0 || address.find_first_of("/?#", schemeEnd) == schemeEnd ||
      address.size() == schemeEnd) {
    throw UsageError(
        Tr("--url needs an http or https address with a host: %s", {FromUtf8(address)}));
  }
}

// A whole number from min to max.
int ReadCount(const std::string& name, const std::string& text, int max, int min = 1) {
  const std::optional<long long> value = ReadWholeNumber(FromUtf8(text));
  if (!value || *value < min || *value > max) {
    throw UsageError(Tr("%s needs a whole number from %s to %s: %s",
                        {FromUtf8(name), DecimalText(min), DecimalText(max), FromUtf8(text)}));
  }
  return static_cast<int>(*value);
}

ReportFormat ReadFormat(const std::string& text) {
  static const std::map<std::string, ReportFormat> formats = {
      {"text", ReportFormat::Text}, {"csv", ReportFormat::Csv},
      {"tsv", ReportFormat::Tsv},   {"json", ReportFormat::Json},
      {"html", ReportFormat::Html}, {"markdown", ReportFormat::Markdown}};
  const auto found = formats.find(text);
  if (found == formats.end()) throw UsageError(Tr("unknown format: %s", {FromUtf8(text)}));
  return found->second;
}

OutputEncoding ReadEncoding(const std::string& text) {
  for (const OutputEncoding encoding : {OutputEncoding::Utf8, OutputEncoding::Cp932,
                                        OutputEncoding::EucJp, OutputEncoding::Locale}) {
    if (text == EncodingName(encoding)) return encoding;
  }
  throw UsageError(Tr("unknown encoding: %s", {FromUtf8(text)}));
}

// A file name as the platform's paths take it: POSIX paths are the argument's bytes as they came.
std::filesystem::path PathOf(const std::string& bytes, ArgumentEncoding encoding) {
  if (encoding == ArgumentEncoding::SystemCodePage) return bytes;
  return std::u8string(bytes.begin(), bytes.end());
}

// Two of the files naming one would have the run overwrite what it reads or writes: the alias file
// replaced by the suggestions, the report by the chart.
void RefuseOneFileTwice(const RankOptions& options) {
  const std::pair<const char*, const std::optional<std::filesystem::path>*> files[] = {
      {"--aliases", &options.aliases}, {"--output", &options.output}, {"--chart", &options.chart}};
  for (std::size_t i = 0; i < std::size(files); ++i) {
    for (std::size_t j = i + 1; j < std::size(files); ++j) {
      const std::optional<std::filesystem::path>& first = *files[i].second;
      const std::optional<std::filesystem::path>& second = *files[j].second;
      if (first && second && SameFile(*first, *second)) {
        throw UsageError(
            Tr("%1$s and %2$s name the same file: %3$s",
               {FromUtf8(files[i].first), FromUtf8(files[j].first), FromUtf8(Utf8Path(*second))}));
      }
    }
  }
}

}  // namespace

Text DecodeArgument(std::string_view bytes, ArgumentEncoding encoding) {
  return encoding == ArgumentEncoding::Utf8 ? FromUtf8(bytes) : DecodeFromSystem(bytes);
}

RankOptions ParseRankOptions(const std::vector<std::string>& arguments, ArgumentEncoding encoding) {
  RankOptions options;
  std::optional<std::string> month, from, to;
  bool compare = false;
  bool formatGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> inlineValue;
    if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != name.npos) {
      inlineValue = name.substr(equals + 1);
      name.resize(equals);
    }
    const auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= arguments.size()) throw UsageError(Tr("%s needs a value", {FromUtf8(name)}));
      return arguments[++i];
    };
    const auto flag = [&] {
      if (inlineValue) throw UsageError(Tr("%s takes no value", {FromUtf8(name)}));
    };
    if (name == "--url") {
      options.cgiAddress = value();
    } else if (name == "--month") {
      month = value();
    } else if (name == "--from") {
      from = value();
    } else if (name == "--to") {
      to = value();
    } else if (name == "--first") {
      flag();
      options.mode = RankingMode::FirstCommentRanking;
    } else if (name == "--format") {
      options.format = ReadFormat(value());
      formatGiven = true;
    } else if (name == "--encoding") {
      options.encoding = ReadEncoding(value());
    } else if (name == "--by-month") {
      flag();
      options.byMonth = true;
    } else if (name == "--standalone") {
      flag();
      options.standalone = true;
    } else if (name == "--compare") {
      flag();
      compare = true;
    } else if (name == "--top") {
      options.top = ReadCount(name, value(), 1000000);
    } else if (name == "--chart") {
      options.chart = PathOf(value(), encoding);
      if (options.chart->empty()) throw UsageError(Tr("--chart needs a file name"));
    } else if (name == "--exclude") {
      options.excluded.push_back(DecodeArgument(value(), encoding));
    } else if (name == "--aliases") {
      options.aliases = PathOf(value(), encoding);
      if (options.aliases->empty()) throw UsageError(Tr("--aliases needs a file name"));
    } else if (name == "--suggest-aliases") {
      flag();
      options.suggestAliases = true;
    } else if (name == "--output") {
      options.output = PathOf(value(), encoding);
      if (options.output->empty()) throw UsageError(Tr("--output needs a file name"));
    } else if (name == "--partial") {
      flag();
      options.partial = true;
    } else if (name == "--comments") {
      options.comments = DecodeArgument(value(), encoding);
      if (options.comments->empty()) throw UsageError(Tr("--comments needs a name"));
    } else if (name == "--store") {
      options.store = PathOf(value(), encoding);
      if (options.store->empty()) throw UsageError(Tr("--store needs a folder name"));
    } else if (name == "--no-store") {
      flag();
      options.noStore = true;
    } else if (name == "--offline") {
      flag();
      options.offline = true;
    } else if (name == "--refresh") {
      flag();
      options.refresh = true;
    } else if (name == "--max-page-mb") {
      options.maxPageMb = ReadCount(name, value(), 65536);
    } else if (name == "--timeout") {
      options.timeoutSeconds = ReadCount(name, value(), 86400);
    } else if (name == "--pause") {
      options.pauseMs = ReadCount(name, value(), 60000, 0);
    } else if (name == "--ambiguous-wide" || name == "--ambiguous-narrow") {
      flag();
      options.ambiguousWidth =
          name == "--ambiguous-wide" ? AmbiguousWidth::Wide : AmbiguousWidth::Narrow;
    } else if (name == "--help" || name == "-h") {
      flag();
      options.help = true;
    } else if (name == "--version") {
      flag();
      options.version = true;
    } else {
      throw UsageError(Tr("unknown argument: %s", {DecodeArgument(arguments[i], encoding)}));
    }
  }
  if (options.help || options.version) return options;

  if (options.cgiAddress.empty()) throw UsageError(Tr("--url is required"));
  CheckCgiAddress(options.cgiAddress);
  if (options.suggestAliases && (formatGiven || options.byMonth)) {
    throw UsageError(
        Tr("--suggest-aliases writes lines of the alias file: it takes no --format "
           "or --by-month"));
  }
  if (options.suggestAliases && (options.chart || compare || options.top)) {
    throw UsageError(
        Tr("--suggest-aliases writes lines of the alias file: it takes no --chart, --compare "
           "or --top"));
  }
  if (options.comments && (options.suggestAliases || options.chart || compare || options.top ||
                           options.byMonth || options.standalone)) {
    throw UsageError(
        Tr("--comments lists comments: it takes no --suggest-aliases, --chart, --compare, --top, "
           "--by-month or --standalone"));
  }
  if (options.comments && options.format != ReportFormat::Text &&
      options.format != ReportFormat::Csv && options.format != ReportFormat::Json) {
    throw UsageError(Tr("--comments writes text, csv or json"));
  }
  if (options.noStore && (options.store || options.offline || options.refresh)) {
    throw UsageError(Tr("--no-store cannot be combined with --store, --offline or --refresh"));
  }
  if (options.offline && options.refresh) {
    throw UsageError(Tr("--offline cannot be combined with --refresh"));
  }
  if (month && (from || to)) {
    throw UsageError(Tr("--month cannot be combined with --from or --to"));
  }
  if (options.standalone && options.format != ReportFormat::Html) {
    throw UsageError(Tr("--standalone goes with --format html"));
  }
  YearMonth first{}, last{};
  if (month) {
    first = last = ReadYearMonth(*month, encoding);
  } else if (from && to) {
    first = ReadYearMonth(*from, encoding);
    last = ReadYearMonth(*to, encoding);
    if ((last.year - first.year) * 12 + last.month - first.month >= kMaxMonths) {
      throw UsageError(Tr("a range of more than %s months is not a diary's: --from %s --to %s",
                          {DecimalText(kMaxMonths), DecodeArgument(*from, encoding),
                           DecodeArgument(*to, encoding)}));
    }
  } else {
    throw UsageError(Tr("give --month, or --from and --to"));
  }
  options.months = MonthsFromTo(first, last);
  if (options.months.empty()) {
    throw UsageError(Tr("--from %s is after --to %s",
                        {DecodeArgument(*from, encoding), DecodeArgument(*to, encoding)}));
  }
  RefuseOneFileTwice(options);
  if (compare) {
    const int length = static_cast<int>(options.months.size());
    if (first.year * 12 + first.month - 1 < length) {
      throw UsageError(Tr("--compare: no period of the same length before %s", {MonthText(first)}));
    }
    options.earlierMonths = MonthsFromTo(MonthsBefore(first, length), MonthsBefore(first, 1));
  }
  return options;
}

}  // namespace zumie
