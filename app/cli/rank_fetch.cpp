#include "app/cli/rank_fetch.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/actions/fetch_month.h"
#include "common/pause.h"
#include "platform/translation.h"

namespace zumie {
namespace {

// Why a month failed, in words, or nothing when its page came.
std::optional<Text> FailureOf(const MonthOutcome& outcome) {
  switch (outcome.kind) {
    case MonthOutcome::Kind::PageHad:
      return std::nullopt;
    case MonthOutcome::Kind::ServerNotFound:
      return Tr("the server-not-found page came for %s", {outcome.address});
    case MonthOutcome::Kind::NoPage:
      return Tr("%s for %s", {FromUtf8(outcome.cause), outcome.address});
    case MonthOutcome::Kind::Error:
      return FromUtf8(outcome.cause);
    case MonthOutcome::Kind::Rejected:
      break;
  }
  return Tr("not a month of the form YYYY/MM");
}

// Where the page's character set came from, in words.
Text SourceWords(CharsetSource source) {
  switch (source) {
    case CharsetSource::ByteOrderMark:
      return Tr("from its byte order mark");
    case CharsetSource::Header:
      return Tr("from the Content-Type header");
    case CharsetSource::Meta:
      return Tr("from its meta tag");
    case CharsetSource::Sniffed:
      return Tr("sniffed from its bytes");
    case CharsetSource::Default:
      break;
  }
  return Tr("by default");
}

// What the page's invalid bytes became, or nothing when it had none. A few bad bytes do not fail
// the month: the user hears of them with the charset the page was read in.
std::optional<Text> InvalidBytesNote(const MonthOutcome& outcome) {
  const PageReading& reading = outcome.reading;
  if (reading.invalidSequences == 0) return std::nullopt;
  return Tr("%1$s invalid byte sequences in the page, read as %2$s (%3$s)",
            {DecimalText(static_cast<long long>(reading.invalidSequences)),
             FromUtf8(CharsetName(reading.charset)), SourceWords(reading.source)});
}

// What the page declared in a label that names no set read here, a line for each: the page was
// read without it.
std::vector<Text> UnreadCharsetNotes(const MonthOutcome& outcome) {
  const PageReading& reading = outcome.reading;
  std::vector<Text> notes;
  for (const UnreadCharset& unread : reading.unread) {
    notes.push_back(
        Tr("the charset %1$s %2$s is not one that is read here; the page was read as "
           "%3$s (%4$s)",
           {FromUtf8(ShownLabel(unread.label)), SourceWords(unread.source),
            FromUtf8(CharsetName(reading.charset)), SourceWords(reading.source)}));
  }
  return notes;
}

// Fetches and tallies months into a table; gives what each month added to each slot, kept only
// for --by-month: a long range of many names would cost months × names otherwise.
MonthCounts FetchInto(const std::vector<Text>& months, CommenterTable& table,
                      const RankOptions& options, ConsoleWindow& console,
                      const FrontEndServices& services, const StoreUse& store,
                      PersonComments* comments, std::vector<Text>& failedMonths) {
  // The window paces its reading so that it stays live; the command line has nothing to keep live.
  InstantTickClock reading;
  MonthCounts countsByMonth;
  for (const Text& month : months) {
    // A pause between months, as the window makes, so that a range does not flood the server.
    // Offline, no server is asked anything.
    if (&month != &months.front() && options.pauseMs > 0 && store.mode != StoreUse::Mode::Offline) {
      Pause(options.pauseMs, services.clock, console);
    }
    const std::vector<std::int32_t> before =
        options.byMonth ? MonthCounts::CountsOf(table) : std::vector<std::int32_t>();
    console.SetMonth(month);
    FetchedMonth fetched =
        FetchMonth(console, services.downloader, services.clock, reading, store, comments);
    const MonthOutcome& outcome = fetched.outcome;
    if (outcome.kind != MonthOutcome::Kind::Error) {
      table.MergeCounts(std::move(fetched.counts));
      ShowMonthEnd(console, outcome);
    }
    console.EndProgressLine();
    const bool hadPage = outcome.kind == MonthOutcome::Kind::PageHad ||
                         outcome.kind == MonthOutcome::Kind::ServerNotFound;
    if (comments && hadPage) comments->KeepMonth(month);
    if (const std::optional<Text> failure = FailureOf(outcome)) {
      console.WriteErrorLine(month + U": " + *failure);
      failedMonths.push_back(month);
    }
    if (!outcome.storeNotice.empty()) {
      console.WriteErrorLine(month + U": " + FromUtf8(outcome.storeNotice));
    }
    for (const Text& note : UnreadCharsetNotes(outcome))
      console.WriteErrorLine(month + U": " + note);
    if (const std::optional<Text> note = InvalidBytesNote(outcome)) {
      console.WriteErrorLine(month + U": " + *note);
    }
    if (options.byMonth) countsByMonth.AddMonth(before, MonthCounts::CountsOf(table));
    console.ProcessPendingEvents();
  }
  return countsByMonth;
}

}  // namespace

RankTallies FetchRankMonths(const RankOptions& options, ConsoleWindow& console,
                            const FrontEndServices& services, StoreUse::Mode storeMode,
                            PersonComments* comments) {
  const StoreUse store{services.store, storeMode};
  RankTallies tallies;
  FetchInto(options.earlierMonths, tallies.earlier, options, console, services, store, nullptr,
            tallies.failedMonths);
  tallies.countsByMonth = FetchInto(options.months, tallies.table, options, console, services,
                                    store, comments, tallies.failedMonths);
  if (comments) tallies.comments = comments->List();
  return tallies;
}

}  // namespace zumie
