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

std::int32_t CommenterTable::FindSlot(const Text& name) const {
  const auto found = slotOfName_.find(name);
  return found == slotOfName_.end() ? entryCount_ : found->second;
}

void CommenterTable::RecordComment(const Text& name, std::int32_t index, const Text& monthText) {
  if (name.empty()) throw std::invalid_argument("an empty name marks a free slot");
  if (index != FindSlot(name)) throw std::invalid_argument("slot does not belong to the name");
  EnsureCapacity(index);
  CommenterRecord& record = slots_[index];
  if (record.Count == std::numeric_limits<std::int32_t>::max()) {
    throw std::overflow_error("comment count overflow");
  }
  record.Name = name;
  ++record.Count;
  record.LastMonth = monthText;
  if (index == entryCount_) {
    slotOfName_.emplace(name, index);
    ++entryCount_;
  }
}

void CommenterTable::EnsureCapacity(std::int32_t index) {
  if (HighestIndex() == index + 1) slots_.resize(slots_.size() + kGrowthStep);
}

}  // namespace zumie
