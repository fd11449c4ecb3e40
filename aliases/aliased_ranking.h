#pragma once

#include <optional>

#include "aliases/alias_set.h"
#include "aliases/merge_aliases.h"
#include "tally/commenter_table.h"

namespace zumie {

// The ranking as the window shows and exports it: the counted table itself, or, while an alias
// file is in use, its merge by the file's groups, made anew after each change of the counts.
class AliasedRanking {
 public:
  explicit AliasedRanking(const CommenterTable& counted) : counted_(counted) {}

  // The groups to merge by from the next Update on; an empty set shows the counted table itself.
  void UseAliases(AliasSet aliases) { aliases_ = std::move(aliases); }
  const AliasSet& Aliases() const { return aliases_; }

  // Merges the counted table anew (after a scan or a reset) and gives the table to show.
  const CommenterTable& Update();
  // The table shown since the last Update.
  const CommenterTable& Table() const { return merged_ ? merged_->table : counted_; }

 private:
  const CommenterTable& counted_;
  AliasSet aliases_;
  std::optional<MergedTally> merged_;
};

}  // namespace zumie
