#pragma once

#include <filesystem>
#include <string_view>

#include "common/ranking_mode.h"
#include "store/month_store.h"
#include "tally/commenter_table.h"

namespace zumie {

// Counts the comments of the month stored at path into table, as the scan of its page counted
// them: every comment in the comment ranking, those first under their entry in the first-comment
// ranking, by the month text; every comment is handed to `also` too, when given. Only a result
// with a month counted a whole file; after any other, what the table and `also` received is no
// month's, and the caller drops it.
MonthFileRead CountStoredMonth(const MonthStore& store, const std::filesystem::path& path,
                               std::string_view address, std::u32string_view month,
                               RankingMode mode, CommenterTable& table,
                               CommentSink* also = nullptr);

}  // namespace zumie
