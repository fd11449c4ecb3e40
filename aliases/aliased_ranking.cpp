/*
 * Makes the merge anew from the counted table, or drops it when there are no groups.
 */
#include "aliases/aliased_ranking.h"

namespace zumie {

const CommenterTable& AliasedRanking::Update() {
  if (aliases_.empty()) {
    merged_.reset();
  } else {
    merged_.emplace(MergeAliases(counted_, aliases_));
  }
  return Table();
}

}  // namespace zumie
