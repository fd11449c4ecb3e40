#pragma once

#include <string_view>

namespace zumie {

// Where a scan hands each comment it finds, in page order: what a month store keeps of a page.
class CommentSink {
 public:
  virtual ~CommentSink() = default;
  // One comment line's comment: its name, the date and time text the page gives after the name
  // (the month text and what follows it, see PageScanner), and whether it is the first comment
  // under its entry's list.
  virtual void Comment(std::u16string_view name, std::u16string_view dateTime,
                       bool firstUnderEntry) = 0;
};

}  // namespace zumie
