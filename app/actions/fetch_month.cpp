#include "app/actions/fetch_month.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "app/actions/month_page_address.h"
#include "common/pause.h"
#include "platform/translation.h"
#include "tally/page_scanner.h"

namespace zumie {
namespace {

constexpr std::size_t kMonthTextLength = 7;

// One try: reads the request, fetches its page, counting its comments into `counted` as it comes,
// and tells of a server-not-found page. The outcome keeps the address, the month text and the
// ranking mode of the try's start. Nothing when the month text is rejected.
std::optional<FetchedPage> TryFetch(MonthFront& front, FetchServices& services, TickClock& reading,
                                    MonthOutcome& outcome, CommenterTable& counted) {
  const MonthRequest request = front.ReadMonthRequest();
  if (request.month.size() != kMonthTextLength) {
    front.ShowMonthState(MonthState::Rejected);
    return std::nullopt;
  }
  front.ShowMonthState(MonthState::Downloading);
  outcome.address = MonthPageAddress(request.cgiAddress, request.month);
  outcome.month = request.month;
  outcome.mode = request.mode;
  counted.ResetCommenterTable();
  PageScanner scanner(request.month, request.mode, counted);
  FetchedPage page = FetchMonthPage(outcome.address, scanner, services, front, front, reading);
  if (page.serverNotFound) front.ShowMonthState(MonthState::ServerNotFound);
  return page;
}

// The tries of FetchMonth, until a page came, an answer would only repeat or the restarts are
// spent.
void FetchTries(MonthFront& front, FetchServices& services, TickClock& clock, TickClock& reading,
                FetchedMonth& fetched) {
  MonthOutcome& outcome = fetched.outcome;
  std::optional<FetchedPage> page;
  std::string cause;
  for (int restarts = 0;; ++restarts) {
    page = TryFetch(front, services, reading, outcome, fetched.counts);
    if (!page) {
      fetched.counts.ResetCommenterTable();
      return;
    }
    cause = page->download.cause;
    if (page->arrived || page->download.final || restarts == kMaxRestarts) break;
    // A busy server gets time to recover, as long as it asks, up to a minute; the front end stays
    // live while it waits.
    std::int32_t wait = kRetryWaitsMs[restarts];
    if (const std::optional<std::chrono::seconds> asked = page->download.retryAfter) {
      if (*asked > kLongestRetryAfter) {
        cause += ToUtf8(Tr("; the server asks to wait %s s before another try, longer than %s s",
                           {DecimalText(asked->count()), DecimalText(kLongestRetryAfter.count())}));
        break;
      }
      wait = std::max(wait, static_cast<std::int32_t>(asked->count() * 1000));
    }
    Pause(wait, clock, front);
  }
  if (!page->arrived) {
    // What a failed try handed on is no page.
    fetched.counts.ResetCommenterTable();
    outcome.kind = MonthOutcome::Kind::NoPage;
    outcome.cause = cause;
    outcome.code = page->download.code;
  } else {
    outcome.kind =
        page->serverNotFound ? MonthOutcome::Kind::ServerNotFound : MonthOutcome::Kind::PageHad;
    outcome.reading = page->reading;
  }
}

}  // namespace

FetchedMonth FetchMonth(MonthFront& front, FetchServices& services, TickClock& clock,
                        TickClock& reading) {
  FetchedMonth fetched;
  try {
    FetchTries(front, services, clock, reading, fetched);
  } catch (const std::exception& error) {
    fetched.counts.ResetCommenterTable();
    fetched.outcome.kind = MonthOutcome::Kind::Error;
    fetched.outcome.cause = error.what();
    fetched.outcome.code = FailureCause::Other;
  }
  return fetched;
}

void ShowMonthEnd(MonthProgress& progress, const MonthOutcome& outcome) {
  const bool hadPage = outcome.kind != MonthOutcome::Kind::NoPage;
  progress.ShowMonthState(MonthState::Ready);
  progress.ShowMonthState(hadPage ? MonthState::Ready : MonthState::Failed);
}

}  // namespace zumie
