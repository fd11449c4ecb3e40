#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "aliases/alias_set.h"
#include "aliases/unicode_folding.h"
#include "tally/commenter_table.h"

namespace zumie {

// A group of names that are likely one person.
struct AliasSuggestion {
  // The names as a line of the alias file gives them: the one to show first.
  std::vector<Text> names;
  // The lines of the alias file whose groups it takes in, which it replaces; none for a new group.
  std::vector<int> replacesLines;
  // The comments of all its names.
  std::int64_t comments = 0;
};

// The groups of the counted names that have one spelling key (form KC, lower case, no spaces at
// the ends) and are not one group of the alias file already. A group of the file that a variant
// joins is suggested whole, with that variant: its shown name stays first. Otherwise the
// most-counted spelling comes first, then the others by count, ties in first-seen order. The
// groups come most comments first. Names with a line break, which no line can hold, and groups
// with an excluded name (or a name of its group) are left out.
std::vector<AliasSuggestion> SuggestAliases(const CommenterTable& counted, const AliasSet& aliases,
                                            const std::vector<Text>& excluded,
                                            const UnicodeFolding& folding);

// The suggestions as lines of the alias file, each ended by "\n"; before a suggestion that replaces
// lines of the file, the comment line `# ` + replacesText(its lines).
Text AliasSuggestionLines(const std::vector<AliasSuggestion>& suggestions,
                          const std::function<Text(const std::vector<int>&)>& replacesText);

}  // namespace zumie
