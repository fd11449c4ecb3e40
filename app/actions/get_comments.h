#pragma once

#include <chrono>
#include <cstdint>

#include "app/actions/action_context.h"
#include "app/actions/month_outcome.h"

namespace zumie {

// How many times one run asks again for a page that did not come, after the first try.
inline constexpr int kMaxRestarts = 3;
// The wait before each of those tries, in milliseconds: 1 s, then 2 s, then 4 s.
inline constexpr std::int32_t kRetryWaitsMs[kMaxRestarts] = {1000, 2000, 4000};
// The longest wait a server's Retry-After gets before the next try; a longer one ends the month.
inline constexpr std::chrono::seconds kLongestRetryAfter{60};

// The message box over a server-not-found page.
inline constexpr char32_t kServerNotFoundMessage[] =
    U"サーバーが見つからないか、DNS エラーです。\r\n"
    U"ファイアーウォール等は通すように設定してください。";

// Fetches the month in Text2 from the CGI in Text1 and tallies it. When no page came it tries
// again after the wait of kRetryWaitsMs (or the longer one the server's Retry-After asks for, up
// to kLongestRetryAfter; beyond that the month ends), reading the boxes afresh, up to kMaxRestarts
// times, but not after an answer that would only repeat. The five working buttons are disabled
// while it runs and enabled on every way out. A failure ends it without a message; the result says
// what became of the month.
MonthOutcome GetComments(ActionContext& context);

}  // namespace zumie
