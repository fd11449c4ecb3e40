#include "app/actions/get_comments.h"

#include <exception>
#include <utility>

#include "view/ranking_list.h"

namespace zumie {
namespace {

void FetchAndTally(ActionContext& context, MonthOutcome& outcome) {
  WindowInterface& window = context.window;
  // The window paces its reading by the clock of its waits, so that it stays live.
  FetchedMonth fetched =
      FetchMonth(window, context.retrieval, context.clock, context.clock, context.store);
  outcome = fetched.outcome;
  if (outcome.address.empty() || outcome.kind == MonthOutcome::Kind::Error) return;
  // A fetch brings the list back to most comments first, whatever the user sorted by last.
  window.SetSortOrder(1);
  window.SetSortKey(1);
  window.SetSorted(true);
  if (outcome.kind == MonthOutcome::Kind::Rejected) return;
  context.table.MergeCounts(std::move(fetched.counts));
  RefreshRankingList(context.shown ? context.shown->Update() : context.table, window);
  ShowMonthEnd(window, outcome);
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
    outcome.code = FailureCause::Other;
  }
  context.window.SetWorkingButtons(true);
  return outcome;
}

}  // namespace zumie
