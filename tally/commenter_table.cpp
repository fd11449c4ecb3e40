#include "tally/commenter_table.h"

#include <limits>
#include <stdexcept>

namespace zumie {

void CommenterTable::ResetCommenterTable() {
  slots_.assign(kSlotsAfterReset, CommenterRecord{});
  slots_.shrink_to_fit();
  entryCount_ = 0;
  slotOfName_.clear();
}

std::int32_t CommenterTable::FindSlot(std::u32string_view name) const {
  const auto found = slotOfName_.find(name);
  return found == slotOfName_.end() ? entryCount_ : found->second;
}

void CommenterTable::RecordComment(std::u32string_view name, std::int32_t index,
                                   std::u32string_view monthText) {
  if (name.empty()) throw std::invalid_argument("an empty name marks a free slot");
  if (index != FindSlot(name)) throw std::invalid_argument("slot does not belong to the name");
  EnsureCapacity(index);
  CommenterRecord& record = slots_[index];
  if (record.Count == std::numeric_limits<std::int32_t>::max()) {
    throw std::overflow_error("comment count overflow");
  }
  if (index == entryCount_) {
    record.Name = name;
    slotOfName_.emplace(record.Name, index);
    ++entryCount_;
  }
  ++record.Count;
  record.LastMonth = monthText;
}

void CommenterTable::EnsureCapacity(std::int32_t index) {
  if (HighestIndex() == index + 1) slots_.resize(slots_.size() + kGrowthStep);
}

}  // namespace zumie
