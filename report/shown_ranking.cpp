/*
 * Keeps the report of a counted table that is on show, and makes titled reports by the same alias
 * groups.
 */
#include "report/shown_ranking.h"

#include <utility>

namespace zumie {

ShownRanking::ShownRanking(const CommenterTable& counted) : counted_(counted) {
  // Lets Table() be called before the first Update.
  report_.table = &counted_;
}

const CommenterTable& ShownRanking::Update() {
  // Report reads this copy, so newly set groups wait for the next Update.
  shownAliases_ = aliases_;
  ReportSettings settings;
  settings.aliases = shownAliases_;
  report_ = BuildRankingReport(counted_, {}, settings);
  return Table();
}

RankingReport ShownRanking::Report(std::vector<Text> months, RankingMode mode) const {
  ReportSettings settings;
  settings.months = std::move(months);
  settings.mode = mode;
  settings.aliases = shownAliases_;
  return BuildRankingReport(counted_, {}, settings);
}

}  // namespace zumie
