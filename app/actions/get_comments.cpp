#include "app/actions/get_comments.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "app/actions/format_message.h"
#include "app/actions/month_page_address.h"
#include "common/pause.h"
#include "common/state_texts.h"
#include "platform/translation.h"
#include "tally/page_scanner.h"
#include "view/ranking_list.h"

namespace zumie {
namespace {

constexpr char32_t kMonthFormatMessage[] =
    U"YYYY/MMの書式で入力してください\r\n例)2005年1月の場合⇒2005/01";
constexpr std::size_t kMonthTextLength = 7;

// One try: checks the month text, fetches its page, counting its comments into `counted` as it
// comes, and warns of a server-not-found page. The month text and the ranking mode are those of
// the try's start, when its address is made; the outcome keeps all three. Nothing when the month
// text is rejected.
std::optional<FetchedPage> TryFetch(ActionContext& context, MonthOutcome& outcome,
                                    CommenterTable& counted) {
  WindowInterface& window = context.window;
  const Text month = window.ReadTextBox(TextBox::Text2);
  if (month.size() != kMonthTextLength) {
    ShowFormatMessage(window, kMonthFormatMessage);
    return std::nullopt;
  }
  window.SetStatePanel(kFetchingText);
  outcome.address = MonthPageAddress(window.ReadTextBox(TextBox::Text1), month);
  outcome.month = month;
  outcome.mode = window.ReadRankingMode();
  counted.ResetCommenterTable();
  PageScanner scanner(month, outcome.mode, counted);
  TickClock& reading = context.readingClock ? *context.readingClock : context.clock;
  FetchedPage page =
      FetchMonthPage(outcome.address, scanner, context.retrieval, window, window, reading);
  if (page.serverNotFound) {
    window.SetStatePanel(kFetchFailedText);
    window.ShowMessage(kServerNotFoundMessage, MessageIcon::None, std::nullopt);
  }
  // Every try brings the list back to most comments first, whatever the user sorted by last.
  window.SetSortOrder(1);
  window.SetSortKey(1);
  window.SetSorted(true);
  return page;
}

void FetchAndTally(ActionContext& context, MonthOutcome& outcome) {
  WindowInterface& window = context.window;
  std::optional<FetchedPage> page;
  // What the last try counted; it reaches the table only once its whole page has arrived.
  CommenterTable counted;
  std::string cause;
  for (int restarts = 0;; ++restarts) {
    page = TryFetch(context, outcome, counted);
    if (!page) return;
    cause = page->download.cause;
    if (page->arrived || page->download.final || restarts == kMaxRestarts) break;
    // A busy server gets time to recover, as long as it asks, up to a minute; the window stays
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
    Pause(wait, context.clock, window);
  }
  if (page->arrived) context.table.MergeCounts(std::move(counted));
  RefreshRankingList(context.shown ? context.shown->Update() : context.table, window);
  // The scan's own "Ready", then the action's closing state, which keeps a failure in view.
  window.SetStatePanel(kReadyText);
  window.SetStatePanel(page->arrived ? kReadyText : kFetchFailedText);
  if (!page->arrived) {
    outcome.kind = MonthOutcome::Kind::NoPage;
    outcome.cause = cause;
  } else {
    outcome.kind =
        page->serverNotFound ? MonthOutcome::Kind::ServerNotFound : MonthOutcome::Kind::PageHad;
    outcome.reading = page->reading;
  }
}

}  // namespace

MonthOutcome GetComments(ActionContext& context) {
  MonthOutcome outcome;
  try {
    context.window.SetWorkingButtons(false);
    FetchAndTally(context, outcome);
  } catch (const std::exception& error) {
    outcome.kind = MonthOutcome::Kind::Error;
    outcome.cause = error.what();
  }
  context.window.SetWorkingButtons(true);
  return outcome;
}

}  // namespace zumie
