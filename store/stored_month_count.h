#pragma once

#include <filesystem>
#include <string_view>

#include "common/ranking_mode.h"
#include "store/month_store.h"
#include "tally/commenter_table.h"

namespace zumie {

// Counts the comments of the month stored at path into table, as the scan of its page counted
// them: every comment in the comment ranking, those first under their entry in the first-comment
// ranking, by the month text. Only a result with a month counted a whole file; after any other,
// what the table received is no month's, and the caller drops it.
MonthFileRead CountStoredMonth(const MonthStore& store, const std::filesystem::path& path,
                               std::string_view address, std::u32string_view month,
                               RankingMode mode, CommenterTable& table);

}  // namespace zumie
