#pragma once

#include <cstdint>
#include <vector>

#include "app/cli/rank_options.h"
#include "common/text.h"
#include "tally/commenter_table.h"

namespace zumie {

// One line of the ranking.
struct RankedCommenter {
  // Equal counts share a rank: 1, 2, 2, 4.
  int rank = 0;
  std::int32_t slot = 0;
  Text name;
  std::int32_t count = 0;
  Text lastMonth;
  // The count of each month of the range.
  std::vector<std::int32_t> byMonth;
};

// The commenters of the table, most comments first and ties in first-seen order, without the
// excluded names. countsByMonth[m][slot] is what month m added to the slot.
std::vector<RankedCommenter> RankCommenters(
    const CommenterTable& table, const std::vector<std::vector<std::int32_t>>& countsByMonth,
    const std::vector<Text>& excluded);

// The ranking in the asked format. Csv gives the lines of the window's CSV export, in first-seen
// order, with one more field per month when byMonth is set.
Text FormatReport(const std::vector<RankedCommenter>& ranking, const CommenterTable& table,
                  const RankOptions& options);

}  // namespace zumie
