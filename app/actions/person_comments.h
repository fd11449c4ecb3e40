#pragma once

#include <string>
#include <vector>

#include "aliases/alias_set.h"
#include "app/actions/fetch_month.h"
#include "report/comment_list.h"

namespace zumie {

// The comments of one person, gathered month by month as the fetch hands them on: those written
// under any spelling of the person (the name asked for, or any name of its alias group), each
// with the spelling it was written with; with firstOnly, only those first under their entry.
class PersonComments final : public MonthCommentSink {
 public:
  PersonComments(const Text& name, const AliasSet& aliases, bool firstOnly);

  void StartTry() override { month_.clear(); }
  void Comment(std::u16string_view name, std::u16string_view dateTime,
               bool firstUnderEntry) override;
  // The comments of the month's last try join the list, under the month text.
  void KeepMonth(const Text& month);

  const std::vector<ListedComment>& List() const { return list_; }

 private:
  std::vector<std::u16string> spellings_;
  bool firstOnly_;
  std::vector<ListedComment> month_;
  std::vector<ListedComment> list_;
};

}  // namespace zumie
