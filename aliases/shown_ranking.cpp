/*
 * Makes the merged table anew from the counted one, or drops it without groups.
 */
#include "aliases/shown_ranking.h"

namespace zumie {

const CommenterTable& ShownRanking::Update() {
  if (aliases_.empty()) {
    merged_.reset();
  } else {
    merged_.emplace(MergeAliases(counted_, aliases_));
  }
  return Table();
}

}  // namespace zumie
