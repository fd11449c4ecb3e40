#pragma once

#include "common/event_pump.h"
#include "common/month_state.h"
#include "common/ranking_mode.h"
#include "common/text.h"

namespace zumie {

// What one try of a month's fetch asks for: the diary CGI's address, the month text and the
// ranking mode its count goes by.
struct MonthRequest {
  Text cgiAddress;
  Text month;
  RankingMode mode = RankingMode::CommentRanking;
};

// The front end as the fetch of a month sees it: where each try's request is read (the window's
// boxes, the command line's options), where the month's states are told, and its events, run
// while the fetch waits.
class MonthFront : public EventPump, public MonthProgress {
 public:
  // The request as it stands now, read where each try starts.
  virtual MonthRequest ReadMonthRequest() = 0;
};

}  // namespace zumie
