/*
 * Turns the person into a list of UTF-16 spellings once, then filters each comment against it.
 * Matches wait in month_, which a new try empties, until KeepMonth moves them to list_.
 */
#include "app/actions/person_comments.h"

#include "aliases/utf16_text.h"

#include <algorithm>
#include <utility>

namespace zumie {

PersonComments::PersonComments(const Text& name, const AliasSet& aliases, bool firstOnly)
    : firstOnly_(firstOnly) {
  if (const AliasGroup* group = aliases.GroupOf(name)) {
    for (const Text& spelling : group->names) spellings_.push_back(ToUtf16(spelling));
  } else {
    spellings_.push_back(ToUtf16(name));
  }
}

void PersonComments::Comment(std::u16string_view name, std::u16string_view dateTime,
                             bool firstUnderEntry) {
  if (firstOnly_ && !firstUnderEntry) return;
  if (std::find(spellings_.begin(), spellings_.end(), name) == spellings_.end()) return;
  // The month text stays empty here; KeepMonth fills it in.
  month_.push_back({{}, FromUtf16(dateTime), FromUtf16(name), firstUnderEntry});
}

void PersonComments::KeepMonth(const Text& month) {
  for (ListedComment& comment : month_) {
    comment.month = month;
    list_.push_back(std::move(comment));
  }
  // The moved-from entries must go, or the next KeepMonth would add them again.
  month_.clear();
}

}  // namespace zumie
