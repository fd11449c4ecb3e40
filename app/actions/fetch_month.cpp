#include "app/actions/fetch_month.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "app/actions/month_page_address.h"
#include "common/path_text.h"
#include "common/pause.h"
#include "platform/translation.h"
#include "store/stored_month_count.h"
#include "tally/page_scanner.h"

namespace zumie {
namespace {

constexpr std::size_t kMonthTextLength = 7;

// A month's file in the store, as one try sees it.
struct StoredFile {
  std::filesystem::path path;
  std::string address;
  // The month the file holds, when it is whole and of this address and month.
  std::optional<StoredMonth> month;
  // Why a file that is there cannot be used, when it cannot.
  std::string problem;
};

// Looks the month up in the store, telling of a file that cannot be used, unless offline, where
// the month's failure tells of it.
StoredFile LookUp(const StoreUse& use, const MonthRequest& request, const Text& address,
                  MonthOutcome& outcome) {
  StoredFile file{
      use.store->MonthPath(ToUtf8(request.cgiAddress), request.month), ToUtf8(address), {}, {}};
  if (use.mode == StoreUse::Mode::Refresh) return file;
  MonthFileRead read = use.store->Read(file.path, file.address, request.month, nullptr);
  file.month = std::move(read.month);
  file.problem = std::move(read.problem);
  if (!file.problem.empty() && use.mode != StoreUse::Mode::Offline) {
    outcome.storeNotice =
        ToUtf8(Tr("the stored copy %1$s is not used, as %2$s; the month is fetched",
                  {FromUtf8(Utf8Path(file.path)), FromUtf8(file.problem)}));
  }
  return file;
}

// Counts the stored month into `counted`: a page that came from the store.
FetchedPage CountStored(const StoreUse& use, const StoredFile& file, const MonthRequest& request,
                        FetchedPage page, MonthOutcome& outcome, CommenterTable& counted,
                        MonthCommentSink* comments) {
  counted.ResetCommenterTable();
  if (comments) comments->StartTry();
  const MonthFileRead read = CountStoredMonth(*use.store, file.path, file.address, request.month,
                                              request.mode, counted, comments);
  if (!read.month) {
    // Replaced or damaged since it was looked up: the next try asks for the page whole.
    page.download =
        DownloadResult::Failed(FailureCause::Other,
                               ToUtf8(Tr("the stored copy %1$s changed while it was read: %2$s",
                                         {FromUtf8(Utf8Path(file.path)), FromUtf8(read.problem)})),
                               false);
    return page;
  }
  page.arrived = true;
  outcome.fromStore = true;
  page.reading = read.month->reading;
  return page;
}

// One try: reads the request, fetches its page, counting its comments into `counted` as it comes,
// and tells of a server-not-found page. The outcome keeps the address, the month text and the
// ranking mode of the try's start. Nothing when the month text is rejected. With a store, the page
// may come from it, and one that came whole is stored.
std::optional<FetchedPage> TryFetch(MonthFront& front, Downloader& downloader, TickClock& reading,
                                    const StoreUse& use, MonthCommentSink* comments,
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
  outcome.fromStore = false;
  counted.ResetCommenterTable();
  StoredFile file;
  if (use.store) file = LookUp(use, request, outcome.address, outcome);
  if (use.store && use.mode == StoreUse::Mode::Offline) {
    FetchedPage page;
    if (file.month) {
      page = CountStored(use, file, request, page, outcome, counted, comments);
    } else {
      const Text path = FromUtf8(Utf8Path(file.path));
      page.download = DownloadResult::Failed(
          FailureCause::NotStored,
          ToUtf8(
              file.problem.empty()
                  ? Tr("the month is not in the store (%s), and no request is sent offline", {path})
                  : Tr("the stored copy %1$s is not used, as %2$s, and no request is sent "
                       "offline",
                       {path, FromUtf8(file.problem)})),
          true);
    }
    front.ShowMonthState(page.arrived ? MonthState::Fetched : MonthState::Failed);
    return page;
  }
  std::unique_ptr<MonthFileWriter> writer;
  if (use.store) {
    try {
      writer = use.store->Write(file.path, file.address, request.month);
    } catch (const std::exception& error) {
      outcome.storeNotice = ToUtf8(Tr("the month cannot be stored: %s", {FromUtf8(error.what())}));
    }
  }
  if (comments) comments->StartTry();
  // The comments go to the month's new file and to whoever asked for them.
  std::optional<BothCommentSinks> both;
  if (writer && comments) both.emplace(*writer, *comments);
  CommentSink* sink = both     ? static_cast<CommentSink*>(&*both)
                      : writer ? static_cast<CommentSink*>(writer.get())
                               : comments;
  PageScanner scanner(request.month, request.mode, counted, sink);
  FetchedPage page = FetchMonthPage(outcome.address, scanner, downloader, front, front, reading,
                                    file.month ? file.month->validators : Validators{});
  if (page.download.notModified)
    return CountStored(use, file, request, std::move(page), outcome, counted, comments);
  if (page.serverNotFound) front.ShowMonthState(MonthState::ServerNotFound);
  if (page.arrived) scanner.Finish();
  if (page.arrived && writer && !page.serverNotFound) {
    try {
      writer->Commit(page.download.validators, page.reading, std::chrono::system_clock::now());
    } catch (const std::exception& error) {
      outcome.storeNotice = ToUtf8(Tr("the month cannot be stored: %s", {FromUtf8(error.what())}));
    }
  }
  return page;
}

// The tries of FetchMonth, until a page came, an answer would only repeat or the restarts are
// spent.
void FetchTries(MonthFront& front, Downloader& downloader, TickClock& clock, TickClock& reading,
                const StoreUse& use, MonthCommentSink* comments, FetchedMonth& fetched) {
  MonthOutcome& outcome = fetched.outcome;
  std::optional<FetchedPage> page;
  std::string cause;
  for (int restarts = 0;; ++restarts) {
    page = TryFetch(front, downloader, reading, use, comments, outcome, fetched.counts);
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
        // A count too large to hold is no number of seconds to show.
        cause += ToUtf8(
            *asked == std::chrono::seconds::max()
                ? Tr("; the server asks for a wait too long to count before another try, longer "
                     "than %s s",
                     {DecimalText(kLongestRetryAfter.count())})
                : Tr("; the server asks to wait %s s before another try, longer than %s s",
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

FetchedMonth FetchMonth(MonthFront& front, Downloader& downloader, TickClock& clock,
                        TickClock& reading, const StoreUse& store, MonthCommentSink* comments) {
  FetchedMonth fetched;
  try {
    FetchTries(front, downloader, clock, reading, store, comments, fetched);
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
