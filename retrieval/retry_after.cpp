#include "retrieval/retry_after.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zumie {
namespace {

using std::chrono::seconds;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The number that all of the text's characters spell in decimal, if it fits.
std::optional<std::int64_t> Digits(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The words of the text between spaces, commas and dashes.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ' || text[i] == ',' || text[i] == '-') {
      if (i > start) words.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return words;
}

// Whole seconds: a count too large to hold asks for longer than any wait there is.
std::optional<seconds> DelaySeconds(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  if (const std::optional<std::int64_t> count = Digits(text)) return seconds(*count);
  return seconds::max();
}

// The year that the two digits of an RFC 850 date name, as RFC 9110 reads them: the one within
// fifty years from now, a year further ahead being the last one in the past with those digits.
std::int64_t FullYear(std::int64_t twoDigits, std::chrono::system_clock::time_point now) {
  const int thisYear = static_cast<int>(
      std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now)).year());
  std::int64_t year = thisYear - thisYear % 100 + twoDigits;
  if (year > thisYear + 50) year -= 100;
  if (year <= thisYear - 50) year += 100;
  return year;
}

std::optional<unsigned> MonthNumber(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (unsigned m = 0; m < kMonths.size(); ++m) {
    if (name == kMonths[m]) return m + 1;
  }
  return std::nullopt;
}

// "HH:MM:SS" as seconds into the day.
std::optional<seconds> TimeOfDay(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  const auto h = Digits(text.substr(0, 2)), m = Digits(text.substr(3, 2)),
             s = Digits(text.substr(6, 2));
  if (!h || !m || !s || *h > 23 || *m > 59 || *s > 60) return std::nullopt;
  return seconds(*h * 3600 + *m * 60 + *s);
}

// The moment an HTTP date names, in UTC.
std::optional<std::chrono::sys_seconds> HttpDate(std::string_view text,
                                                 std::chrono::system_clock::time_point now) {
  const std::vector<std::string_view> w = Words(text);
  std::optional<std::int64_t> day, year;
  std::optional<unsigned> month;
  std::optional<seconds> time;
  if (w.size() == 6 && w[5] == "GMT") {
    // IMF-fixdate and RFC 850: weekday, day, month, year, time, GMT.
    day = Digits(w[1]);
    month = MonthNumber(w[2]);
    year = Digits(w[3]);
    if (year && w[3].size() == 2) year = FullYear(*year, now);
    time = TimeOfDay(w[4]);
  } else if (w.size() == 5) {
    // asctime: weekday, month, day, time, year.
    month = MonthNumber(w[1]);
    day = Digits(w[2]);
    time = TimeOfDay(w[3]);
    year = Digits(w[4]);
  }
  if (!day || !month || !year || !time || *year > 9999) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(*year)),
                                         std::chrono::month(*month),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date) + *time;
}

}  // namespace

std::optional<seconds> ReadRetryAfter(std::string_view value,
                                      std::chrono::system_clock::time_point now) {
  value = Trimmed(value);
  if (const std::optional<seconds> count = DelaySeconds(value)) return count;
  const std::optional<std::chrono::sys_seconds> at = HttpDate(value, now);
  if (!at) return std::nullopt;
  const seconds wait = std::chrono::ceil<seconds>(*at - now);
  return wait > seconds(0) ? wait : seconds(0);
}

}  // namespace zumie
