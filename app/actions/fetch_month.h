#pragma once

#include <chrono>
#include <cstdint>

#include "app/actions/month_outcome.h"
#include "app/actions/month_request.h"
#include "common/tick_clock.h"
#include "retrieval/fetch_month_page.h"
#include "store/month_store.h"
#include "tally/comment_sink.h"
#include "tally/commenter_table.h"

namespace zumie {

// How many times one run asks again for a page that did not come, after the first try.
inline constexpr int kMaxRestarts = 3;
// The wait before each of those tries, in milliseconds: 1 s, then 2 s, then 4 s.
inline constexpr std::int32_t kRetryWaitsMs[kMaxRestarts] = {1000, 2000, 4000};
// The longest wait a server's Retry-After gets before the next try; a longer one ends the month.
inline constexpr std::chrono::seconds kLongestRetryAfter{60};

// How a month's fetch uses the month store.
struct StoreUse {
  enum class Mode {
    // A stored month is asked for only if it has changed, and counted from its file when not.
    IfChanged,
    // Every month is fetched whole, and its file replaced.
    Refresh,
    // Nothing is asked of the server: a month not in the store fails.
    Offline,
  };
  // The store, or none: no month is read from it or written to it.
  MonthStore* store = nullptr;
  Mode mode = Mode::IfChanged;
};

// Where a fetch hands every comment of a month's page, in page order, as the scan finds it or the
// store holds it. Each try starts afresh: only the last try's comments are the month's, and only
// when the month had a page.
class MonthCommentSink : public CommentSink {
 public:
  virtual void StartTry() = 0;
};

// What the fetch of one month came to: the comments its page counted (empty when no page came)
// and what became of it.
struct FetchedMonth {
  CommenterTable counts;
  MonthOutcome outcome;
};

// Fetches one month, counting its page as it comes. Each try reads its request from the front
// end where it starts; when no page came it tries again after the wait of kRetryWaitsMs (or the
// longer one the server's Retry-After asks for, up to kLongestRetryAfter; beyond that the month
// ends), up to kMaxRestarts times, but not after an answer that would only repeat. The waits go
// by `clock`, the reading of the page's lines by `reading`. A month text that is not seven
// characters long is Rejected before anything is fetched.
// With a store, a month whose file is whole is asked for only if it has changed (or not at all,
// offline) and counted from its file when it has not; a page that came whole and was counted
// replaces the month's file, its comments written as they were found. A file that cannot be used
// and a month that cannot be stored are told in the outcome's storeNotice; neither fails the month.
FetchedMonth FetchMonth(MonthFront& front, Downloader& downloader, TickClock& clock,
                        TickClock& reading, const StoreUse& store = {},
                        MonthCommentSink* comments = nullptr);

// The states that close a month once its counts are in the ranking: Ready, then Ready again or
// Failed, which keeps a month with no page in view.
void ShowMonthEnd(MonthProgress& progress, const MonthOutcome& outcome);

}  // namespace zumie
