#include "store/stored_month_count.h"

namespace zumie {
namespace {

class CountingSink final : public CommentSink {
 public:
  CountingSink(std::u32string_view month, RankingMode mode, CommenterTable& table)
      : month_(month), firstOnly_(mode == RankingMode::FirstCommentRanking), table_(table) {}

  void Comment(std::u16string_view name, std::u16string_view, bool firstUnderEntry) override {
    if (!firstOnly_ || firstUnderEntry) table_.CountComment(name, month_);
  }

 private:
  std::u32string_view month_;
  bool firstOnly_;
  CommenterTable& table_;
};

}  // namespace

MonthFileRead CountStoredMonth(const MonthStore& store, const std::filesystem::path& path,
                               std::string_view address, std::u32string_view month,
                               RankingMode mode, CommenterTable& table) {
  CountingSink counting(month, mode, table);
  return store.Read(path, address, month, &counting);
}

}  // namespace zumie
