#include "tally/commenter_table.h"

#include <limits>
#include <stdexcept>

namespace zumie {
namespace {

constexpr std::size_t kIndexSizeAfterReset = 2 * CommenterTable::kSlotsAfterReset;

}  // namespace

void CommenterTable::ResetCommenterTable() {
  slots_.assign(kSlotsAfterReset, CommenterRecord{});
  slots_.shrink_to_fit();
  entryCount_ = 0;
  index_.assign(kIndexSizeAfterReset, IndexEntry{0, kEmpty});
  index_.shrink_to_fit();
}

// Two characters to a multiply, then a final mix, so that the low bits the index uses depend on
// every character.
std::uint32_t CommenterTable::HashName(std::u32string_view name) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
  std::uint64_t h = name.size();
  std::size_t i = 0;
  for (; i + 2 <= name.size(); i += 2) {
    h = (h ^ (name[i] | static_cast<std::uint64_t>(name[i + 1]) << 32)) * kMultiplier;
  }
  if (i < name.size()) h = (h ^ name[i]) * kMultiplier;
  h ^= h >> 32;
  h *= kMultiplier;
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h);
}

std::size_t CommenterTable::Probe(std::u32string_view name, std::uint32_t hash) const {
  const std::size_t mask = index_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const IndexEntry& entry = index_[at];
    if (entry.slot == kEmpty) return at;
    if (entry.hash == hash && slots_[entry.slot].Name == name) return at;
  }
}

void CommenterTable::GrowIndex() {
  std::vector<IndexEntry> old(index_.size() * 2, IndexEntry{0, kEmpty});
  old.swap(index_);
  const std::size_t mask = index_.size() - 1;
  for (const IndexEntry& entry : old) {
    if (entry.slot == kEmpty) continue;
    std::size_t at = entry.hash & mask;
    while (index_[at].slot != kEmpty) at = (at + 1) & mask;
    index_[at] = entry;
  }
}

std::int32_t CommenterTable::FindSlot(std::u32string_view name) const {
  const IndexEntry& entry = index_[Probe(name, HashName(name))];
  return entry.slot == kEmpty ? entryCount_ : entry.slot;
}

void CommenterTable::RecordComment(std::u32string_view name, std::int32_t index,
                                   std::u32string_view monthText) {
  if (name.empty()) throw std::invalid_argument("an empty name marks a free slot");
  const std::uint32_t hash = HashName(name);
  const std::size_t at = Probe(name, hash);
  if (index != (index_[at].slot == kEmpty ? entryCount_ : index_[at].slot)) {
    throw std::invalid_argument("slot does not belong to the name");
  }
  CountInSlot(name, index, hash, at, monthText);
}

void CommenterTable::CountComment(std::u32string_view name, std::u32string_view monthText) {
  if (name.empty()) throw std::invalid_argument("an empty name marks a free slot");
  const std::uint32_t hash = HashName(name);
  const std::size_t at = Probe(name, hash);
  CountInSlot(name, index_[at].slot == kEmpty ? entryCount_ : index_[at].slot, hash, at, monthText);
}

void CommenterTable::CountInSlot(std::u32string_view name, std::int32_t index, std::uint32_t hash,
                                 std::size_t at, std::u32string_view monthText) {
  EnsureCapacity(index);
  CommenterRecord& record = slots_[index];
  if (record.Count == std::numeric_limits<std::int32_t>::max()) {
    throw std::overflow_error("comment count overflow");
  }
  if (index == entryCount_) {
    if (2 * (static_cast<std::size_t>(entryCount_) + 1) > index_.size()) {
      GrowIndex();
      at = Probe(name, hash);
    }
    record.Name = name;
    index_[at] = IndexEntry{hash, index};
    ++entryCount_;
  }
  ++record.Count;
  // Most comments repeat the month text already there; comparing is cheaper than copying.
  if (record.LastMonth != monthText) record.LastMonth = monthText;
}

void CommenterTable::EnsureCapacity(std::int32_t index) {
  if (HighestIndex() == index + 1) slots_.resize(slots_.size() + kGrowthStep);
}

}  // namespace zumie
