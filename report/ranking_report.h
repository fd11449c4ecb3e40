#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "aliases/alias_set.h"
#include "common/ranking_mode.h"
#include "common/text.h"
#include "tally/commenter_table.h"
#include "tally/month_counts.h"

namespace zumie {

// Where a row stood in the period just before, of the same length.
struct EarlierPlace {
  enum class Change { Up, Down, Same, New };
  Change change = Change::New;
  // The earlier rank; 0 for a name the earlier period did not have.
  int rank = 0;
  // How many ranks the row moved, up or down.
  int steps = 0;
};

// One commenter of the ranking: a slot of the table the report was made from, whose name and last
// month the report reads there, so that a crowded month of two million names holds them once.
// What only some reports have (the counts by month, the earlier place) is kept in the report
// beside the rows, so that a row is no bigger than every report needs.
struct ReportRow {
  std::int32_t count = 0;
  // Equal counts share a rank: 1, 2, 2, 4.
  int rank = 0;
  // The table slot the name was first seen in, for the formats in first-seen order.
  std::int32_t slot = 0;
};

// What a report is made of besides the table.
struct ReportSettings {
  // The months of the range, oldest first.
  std::vector<Text> months;
  RankingMode mode = RankingMode::CommentRanking;
  bool byMonth = false;
  // The groups of the alias file: each is one row, under its shown name.
  AliasSet aliases;
  // The names left out; a name of a group takes the whole group with it.
  std::vector<Text> excluded;
  // Keep only the rows of the first top ranks (ties at the last one included).
  std::optional<int> top;
  // The months of the earlier period that could not be fetched: the changes are not right then.
  std::vector<Text> earlierMissing;
};

// The ranking as every format and the chart show it.
struct RankingReport {
  std::vector<Text> months;
  RankingMode mode = RankingMode::CommentRanking;
  bool byMonth = false;
  bool compared = false;
  // When compared, the months of the earlier period that could not be fetched.
  std::vector<Text> earlierMissing;
  // Most comments first, ties in first-seen order.
  std::vector<ReportRow> rows;
  // The table the rows are slots of: the counted one, which must outlive the report, or its merge
  // by the alias file, which the report then holds itself (merged); null when there are no rows.
  const CommenterTable* table = nullptr;
  std::shared_ptr<const CommenterTable> merged;
  // With byMonth, what each month added to each row: the rows' months one after the other, in
  // the rows' order; empty otherwise.
  std::vector<std::int32_t> countsByMonth;
  // When compared, each row's place in the earlier period, in the rows' order; empty otherwise.
  std::vector<EarlierPlace> earlierPlaces;

  // A row's name and last month, as its slot of the table holds them.
  std::u32string_view NameOf(const ReportRow& row) const { return table->Slot(row.slot).Name; }
  std::u32string_view LastMonthOf(const ReportRow& row) const {
    return table->Slot(row.slot).LastMonth;
  }
  // What each month added to one of the rows, oldest first; empty without byMonth.
  std::span<const std::int32_t> AddedByMonth(const ReportRow& row) const;
  // One of the rows' earlier place; null when the report is not compared.
  const EarlierPlace* EarlierOf(const ReportRow& row) const;
};

// The ranking that every front end shows and writes, made in this one place: the report of a
// table, with the groups of the alias file merged first (in the earlier period alike) and the
// excluded names left out, with what each month added to each row when byMonth is asked. With an
// earlier table, each row also gets its place in the earlier period, ranked the same way before
// the top ranks are cut. Throws std::overflow_error when a merged count would pass the 32-bit
// range.
RankingReport BuildRankingReport(const CommenterTable& table, const MonthCounts& countsByMonth,
                                 const ReportSettings& settings,
                                 const CommenterTable* earlier = nullptr);

// The report's title: its months ("2005/12", or "2004/09〜2004/12", the sign between them as
// given) and its kind.
Text ReportTitle(const RankingReport& report, char32_t rangeSign = U'〜');

// The line under the title that says the comparison lacks months of the earlier period, or
// nothing when it is whole or there is none.
Text ComparisonNote(const RankingReport& report);

// The change as shown: "↑3", "↓1", "→" or "NEW".
Text ChangeText(const EarlierPlace& place);

// The largest count of the rows, 0 when there are none.
std::int32_t LargestCount(const RankingReport& report);

}  // namespace zumie
