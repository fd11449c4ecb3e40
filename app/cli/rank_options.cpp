#include "app/cli/rank_options.h"

#include <cstddef>
#include <map>

#include "common/charset.h"
#include "common/code_page.h"

namespace zumie {

const char kRankUsage[] =
    "usage: zumie-rank --url CGI (--month YYYY/MM | --from YYYY/MM --to YYYY/MM) [options]\n"
    "\n"
    "Ranks the commenters of a zumie diary from its monthly archive pages.\n"
    "\n"
    "  --url CGI            address of the diary CGI, e.g. http://host/cgi-bin/zumie/zumie.cgi\n"
    "  --month YYYY/MM      one month\n"
    "  --from YYYY/MM       first month of a range (with --to; ranges may cross years)\n"
    "  --to YYYY/MM         last month of the range\n"
    "  --first              count only the first comment under each entry\n"
    "  --format FORMAT      text (default), csv, tsv or json\n"
    "  --by-month           add a count for each month of the range\n"
    "  --exclude NAME       leave out a name; may be repeated\n"
    "  --output FILE        write to FILE (replaced whole) instead of standard output\n"
    "  --help               show this text\n"
    "\n"
    "Exit status: 0 all months fetched, 1 some month could not be fetched, 2 bad arguments.\n";

namespace {

struct YearMonth {
  int year;
  int month;
};

YearMonth ReadYearMonth(const std::string& text) {
  const bool shaped = text.size() == 7 && text[4] == '/' &&
                      text.find_first_not_of("0123456789", 0) == 4 &&
                      text.find_first_not_of("0123456789", 5) == std::string::npos;
  if (!shaped) throw UsageError("not a month of the form YYYY/MM: " + text);
  const YearMonth value{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5))};
  if (value.month < 1 || value.month > 12) throw UsageError("no such month: " + text);
  return value;
}

Text MonthText(YearMonth value) {
  return ZeroPadded(value.year, 4) + U"/" + ZeroPadded(value.month, 2);
}

std::vector<Text> MonthsFromTo(YearMonth from, YearMonth to) {
  std::vector<Text> months;
  for (YearMonth m = from; m.year < to.year || (m.year == to.year && m.month <= to.month);) {
    months.push_back(MonthText(m));
    if (++m.month > 12) m = {m.year + 1, 1};
  }
  return months;
}

ReportFormat ReadFormat(const std::string& text) {
  static const std::map<std::string, ReportFormat> formats = {{"text", ReportFormat::Text},
                                                              {"csv", ReportFormat::Csv},
                                                              {"tsv", ReportFormat::Tsv},
                                                              {"json", ReportFormat::Json}};
  const auto found = formats.find(text);
  if (found == formats.end()) throw UsageError("unknown format: " + text);
  return found->second;
}

}  // namespace

RankOptions ParseRankOptions(const std::vector<std::string>& arguments) {
  RankOptions options;
  std::optional<std::string> month, from, to;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> inlineValue;
    if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != name.npos) {
      inlineValue = name.substr(equals + 1);
      name.resize(equals);
    }
    const auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= arguments.size()) throw UsageError(name + " needs a value");
      return arguments[++i];
    };
    const auto flag = [&] {
      if (inlineValue) throw UsageError(name + " takes no value");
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
    } else if (name == "--by-month") {
      flag();
      options.byMonth = true;
    } else if (name == "--exclude") {
      options.excluded.push_back(DecodeBytes(value(), SystemCodePage().c_str()));
    } else if (name == "--output") {
      options.output = value();
      if (options.output->empty()) throw UsageError("--output needs a file name");
    } else if (name == "--help" || name == "-h") {
      flag();
      options.help = true;
    } else {
      throw UsageError("unknown argument: " + arguments[i]);
    }
  }
  if (options.help) return options;

  if (options.cgiAddress.empty()) throw UsageError("--url is required");
  if (month && (from || to)) throw UsageError("--month cannot be combined with --from or --to");
  if (month) {
    options.months = {MonthText(ReadYearMonth(*month))};
  } else if (from && to) {
    const YearMonth first = ReadYearMonth(*from);
    const YearMonth last = ReadYearMonth(*to);
    options.months = MonthsFromTo(first, last);
    if (options.months.empty()) throw UsageError("--from " + *from + " is after --to " + *to);
  } else {
    throw UsageError("give --month, or --from and --to");
  }
  return options;
}

}  // namespace zumie
