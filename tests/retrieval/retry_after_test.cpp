#include "retrieval/retry_after.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace zumie {
namespace {

using std::chrono::seconds;

// 1994-11-06 08:49:30 UTC, seven seconds before the RFC's example date.
const std::chrono::system_clock::time_point kNow =
    std::chrono::sys_days(std::chrono::year(1994) / 11 / 6) + std::chrono::hours(8) +
    std::chrono::minutes(49) + seconds(30);

TEST(RetryAfterTest, ReadsSecondsAndTheThreeFormsOfAnHttpDate) {
  struct Case {
    std::string value;
    std::optional<seconds> wait;
  };
  for (const Case& c :
       {Case{"1", seconds(1)}, Case{" 120 ", seconds(120)}, Case{"0", seconds(0)},
        Case{"Sun, 06 Nov 1994 08:49:37 GMT", seconds(7)},
        Case{"Sunday, 06-Nov-94 08:49:37 GMT", seconds(7)},
        Case{"Sun Nov  6 08:49:37 1994", seconds(7)},
        Case{"Sun, 06 Nov 1994 09:49:30 GMT", seconds(3600)},
        // A date already past asks for no wait.
        Case{"Sat, 05 Nov 1994 08:49:37 GMT", seconds(0)}, Case{"", std::nullopt},
        Case{"-1", std::nullopt}, Case{"1.5", std::nullopt}, Case{"soon", std::nullopt},
        Case{"Sun, 31 Nov 1994 08:49:37 GMT", std::nullopt},
        Case{"Sun, 06 Nov 1994 25:49:37 GMT", std::nullopt},
        Case{"Sun, 06 Foo 1994 08:49:37 GMT", std::nullopt},
        // Too large to count: longer than any wait.
        Case{"99999999999999999999", seconds::max()},
        Case{"9223372036854775807", seconds(9223372036854775807)}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ReadRetryAfter(c.value, kNow), c.wait);
  }
}

// An RFC 850 date's two-digit year is the one within fifty years from now: one more than fifty
// years ahead is the last one past.
TEST(RetryAfterTest, ATwoDigitYearIsTheOneWithinFiftyYearsFromNow) {
  const auto at = [](int year) {
    return std::chrono::sys_days(std::chrono::year(year) / 11 / 6) + std::chrono::hours(8) +
           std::chrono::minutes(49) + seconds(30);
  };
  struct Case {
    int now;
    std::string value;
    int year;
  };
  for (const Case& c : {Case{1994, "Sunday, 06-Nov-44 08:49:30 GMT", 2044},
                        Case{1994, "Sunday, 06-Nov-45 08:49:30 GMT", 1945},
                        Case{2027, "Sunday, 06-Nov-70 08:49:30 GMT", 2070},
                        Case{2027, "Sunday, 06-Nov-77 08:49:30 GMT", 2077},
                        Case{2027, "Sunday, 06-Nov-78 08:49:30 GMT", 1978},
                        Case{2090, "Sunday, 06-Nov-05 08:49:30 GMT", 2105}}) {
    SCOPED_TRACE(c.value);
    const std::chrono::system_clock::time_point now = at(c.now);
    const seconds expected =
        c.year < c.now ? seconds(0) : std::chrono::duration_cast<seconds>(at(c.year) - now);
    EXPECT_EQ(ReadRetryAfter(c.value, now), expected);
  }
}

}  // namespace
}  // namespace zumie
