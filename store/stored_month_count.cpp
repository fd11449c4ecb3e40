/*
 * Replays a stored month into a CommenterTable: MonthStore::Read hands each comment to a
 * CountingSink, which counts it by the ranking's rule and passes it on. Counting runs during the
 * read, before the file is known to be whole.
 */
#include "store/stored_month_count.h"

namespace zumie {
namespace {

class CountingSink final : public CommentSink {
 public:
  CountingSink(std::u32string_view month, RankingMode mode, CommenterTable& table,
               CommentSink* also)
      : month_(month),
        firstOnly_(mode == RankingMode::FirstCommentRanking),
        table_(table),
        also_(also) {}

  void Comment(std::u16string_view name, std::u16string_view dateTime,
               bool firstUnderEntry) override {
    if (!firstOnly_ || firstUnderEntry) table_.CountComment(name, month_);
    if (also_) also_->Comment(name, dateTime, firstUnderEntry);
  }

 private:
  // A view of the caller's text, so the sink must not outlive the CountStoredMonth call that makes
  // it.
  std::u32string_view month_;
  bool firstOnly_;
  CommenterTable& table_;
  CommentSink* also_;
};

}  // namespace

MonthFileRead CountStoredMonth(const MonthStore& store, const std::filesystem::path& path,
                               std::string_view address, std::u32string_view month,
                               RankingMode mode, CommenterTable& table, CommentSink* also) {
  CountingSink counting(month, mode, table, also);
  return store.Read(path, address, month, &counting);
}

}  // namespace zumie
