#pragma once

#include <vector>

#include "aliases/alias_set.h"
#include "common/ranking_mode.h"
#include "common/text.h"
#include "report/ranking_report.h"
#include "tally/commenter_table.h"

namespace zumie {

// The ranking a window shows, exports, copies and draws: the report of its counted table by the
// alias file in use (BuildRankingReport), made anew after each change of the counts, so that the
// list, the exports, the copies and the chart all hold its rows.
class ShownRanking {
 public:
  explicit ShownRanking(const CommenterTable& counted);

  // The groups to merge by from the next Update on; an empty set shows the counted names.
  void UseAliases(AliasSet aliases) { aliases_ = std::move(aliases); }

  // Makes the report anew (after a scan or a reset) and gives the table its rows were made from:
  // the one the list shows and the exports read.
  const CommenterTable& Update();
  // The table of the report since the last Update.
  const CommenterTable& Table() const { return *report_.table; }
  // The report of the counts by the groups of the last Update, titled with these months and this
  // mode: the list's rows, as long as the counts changed only through Update's callers.
  RankingReport Report(std::vector<Text> months, RankingMode mode) const;

 private:
  const CommenterTable& counted_;
  AliasSet aliases_;
  // The groups of the last Update, and its report, whose table the list shows.
  AliasSet shownAliases_;
  RankingReport report_;
};

}  // namespace zumie
