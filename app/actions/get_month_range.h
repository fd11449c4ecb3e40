#pragma once

#include <vector>

#include "app/actions/front_end_services.h"
#include "app/actions/month_outcome.h"
#include "app/actions/window_interface.h"
#include "report/shown_ranking.h"
#include "tally/commenter_table.h"

namespace zumie {

// Fetches every month from Text4 to Text5 of the year in Text3 in turn, writing each into Text2
// and running the get-comments action for it, 100 ms apart. Nothing is cleared: the months add
// up in one ranking. Returns what became of each month fetched, in the order fetched; none when
// no month was.
std::vector<MonthOutcome> GetMonthRange(WindowInterface& window, CommenterTable& table,
                                        const FrontEndServices& services,
                                        ShownRanking* shown = nullptr);

}  // namespace zumie
