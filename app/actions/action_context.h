#pragma once

#include "app/actions/fetch_month.h"
#include "app/actions/window_interface.h"
#include "common/tick_clock.h"
#include "report/shown_ranking.h"
#include "retrieval/fetch_month_page.h"
#include "tally/commenter_table.h"

namespace zumie {

// What the actions work on, handed in by the front end.
struct ActionContext {
  WindowInterface& window;
  TickClock& clock;
  CommenterTable& table;
  FetchServices& retrieval;
  // The ranking the list shows, made anew after each scan; the table itself when there is none.
  ShownRanking* shown = nullptr;
  // The month store the fetches use, if any.
  StoreUse store = {};
};

}  // namespace zumie
