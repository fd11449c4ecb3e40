#include "app/actions/get_comments.h"

#include <exception>
#include <utility>

#include "view/ranking_list.h"

namespace zumie {
namespace {

void FetchAndTally(WindowInterface& window, CommenterTable& table, const FrontEndServices& services,
                   ShownRanking* shown, MonthOutcome& outcome) {
  // The window paces its reading by the clock of its waits, so that it stays live.
  FetchedMonth fetched = FetchMonth(window, services.downloader, services.clock, services.clock,
                                    StoreUse{services.store});
  outcome = fetched.outcome;
  if (outcome.address.empty() || outcome.kind == MonthOutcome::Kind::Error) return;
  // A fetch brings the list back to most comments first, whatever the user sorted by last.
  window.SetSortOrder(1);
  window.SetSortKey(1);
  window.SetSorted(true);
  if (outcome.kind == MonthOutcome::Kind::Rejected) return;
  table.MergeCounts(std::move(fetched.counts));
  RefreshRankingList(shown ? shown->Update() : table, window);
  ShowMonthEnd(window, outcome);
}

}  // namespace

MonthOutcome GetComments(WindowInterface& window, CommenterTable& table,
                         const FrontEndServices& services, ShownRanking* shown) {
  MonthOutcome outcome;
  try {
    window.SetWorkingButtons(false);
    FetchAndTally(window, table, services, shown, outcome);
  } catch (const std::exception& error) {
    outcome.kind = MonthOutcome::Kind::Error;
    outcome.cause = error.what();
    outcome.code = FailureCause::Other;
  }
  window.SetWorkingButtons(true);
  return outcome;
}

}  // namespace zumie
