#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tally/comment_sink.h"

namespace zumie::testing {

// One comment as a CommentSink receives it.
struct CommentRecord {
  std::u16string name;
  std::u16string dateTime;
  bool first;
  bool operator==(const CommentRecord&) const = default;
};

// A CommentSink that keeps what it is handed, in order.
class CommentRecords final : public CommentSink {
 public:
  void Comment(std::u16string_view name, std::u16string_view dateTime, bool first) override {
    list.push_back({std::u16string(name), std::u16string(dateTime), first});
  }
  std::vector<CommentRecord> list;
};

}  // namespace zumie::testing
