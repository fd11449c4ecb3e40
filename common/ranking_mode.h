#pragma once

namespace zumie {

// Which comments a scan counts: every comment, or only the first under each diary entry.
enum class RankingMode { CommentRanking, FirstCommentRanking };

}  // namespace zumie
