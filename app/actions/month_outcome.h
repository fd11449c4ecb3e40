#pragma once

#include <string>

#include "common/ranking_mode.h"
#include "common/text.h"
#include "retrieval/downloader.h"
#include "retrieval/page_decoder.h"

namespace zumie {

// What became of the month that one run of the get-comments action was asked for.
struct MonthOutcome {
  enum class Kind {
    // The page came and was counted.
    PageHad,
    // The server-not-found page came; it was counted like any page and the user was warned.
    ServerNotFound,
    // No page came, after the restarts or at a final answer; cause says why the last try failed.
    NoPage,
    // Something failed on the way; cause holds its message.
    Error,
    // The month text was not seven characters long; nothing was fetched.
    Rejected,
  };

  Kind kind = Kind::Rejected;
  // Why the month has no page, in words (UTF-8), and as a code; empty and None for the other
  // kinds.
  std::string cause;
  FailureCause code = FailureCause::None;
  // The page address of the last try, once one was made, and the month text and ranking mode it
  // counted by, read when it started.
  Text address;
  Text month;
  RankingMode mode = RankingMode::CommentRanking;
  // How the page's bytes were read, when a page came.
  PageReading reading;
};

}  // namespace zumie
