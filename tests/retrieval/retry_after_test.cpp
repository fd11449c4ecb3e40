/*
 * Checks ReadRetryAfter against a fixed current time, so that a date in the header gives an exact
 * number of seconds whatever the real clock says.
 */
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
  // A wait of seconds(0) is a valid answer, while nullopt expects the value to be refused. Against
  // kNow at 08:49:30, the date at 08:49:37 gives 7. 31 Nov has the right form but names no real
  // day, and the twenty nines overflow 64 bits.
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
        Case{"99999999999999999999", std::nullopt}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ReadRetryAfter(c.value, kNow), c.wait);
  }
}

}  // namespace
}  // namespace zumie
