#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace zumie {

// One tallied commenter. An empty Name marks a free slot.
struct CommenterRecord {
  Text Name;
  std::int32_t Count = 0;
  Text LastMonth;
};

// The tally: slots filled in order from 0 and never reordered, so slot order is the order in
// which names were first seen. Keeps these invariants:
//   slots 0 .. EntryCount()-1 are used, every later slot is free;
//   at least the last two slots are free;
//   no two used slots hold the same name.
class CommenterTable {
 public:
  static constexpr std::int32_t kSlotsAfterReset = 256;
  static constexpr std::int32_t kGrowthStep = 255;

  CommenterTable() { ResetCommenterTable(); }

  // Drops every record: 256 free slots, EntryCount 0.
  void ResetCommenterTable();

  // The slot that holds name, or EntryCount() when no slot does.
  std::int32_t FindSlot(std::u32string_view name) const;

  // Counts one comment of name in slot index, which must be FindSlot(name).
  // Throws std::invalid_argument for an empty name or a slot that is not FindSlot(name), and
  // std::overflow_error when the count would pass the 32-bit range.
  void RecordComment(std::u32string_view name, std::int32_t index, std::u32string_view monthText);

  // RecordComment(name, FindSlot(name), monthText), with one lookup of the name.
  void CountComment(std::u32string_view name, std::u32string_view monthText);

  std::int32_t HighestIndex() const { return static_cast<std::int32_t>(slots_.size()) - 1; }
  std::int32_t EntryCount() const { return entryCount_; }
  // REQUIRES: 0 <= index <= HighestIndex().
  const CommenterRecord& Slot(std::int32_t index) const { return slots_.at(index); }

 private:
  // Grows the table by 255 free slots when index is the second-highest slot.
  void EnsureCapacity(std::int32_t index);

  // An entry of the index: a used slot and the hash of its name, or a free entry.
  struct IndexEntry {
    std::uint32_t hash;
    std::int32_t slot;  // kEmpty for a free entry
  };
  static constexpr std::int32_t kEmpty = -1;

  static std::uint32_t HashName(std::u32string_view name);
  // The position in index_ of name's entry, or of the free entry where it would go.
  std::size_t Probe(std::u32string_view name, std::uint32_t hash) const;
  // Doubles the index and enters every used slot again.
  void GrowIndex();
  // Counts one comment of name in slot index, which is FindSlot(name); at is Probe(name, hash).
  void CountInSlot(std::u32string_view name, std::int32_t index, std::uint32_t hash, std::size_t at,
                   std::u32string_view monthText);

  std::vector<CommenterRecord> slots_;
  std::int32_t entryCount_ = 0;
  // Name to slot for every used slot: the same answer as a walk from slot 0, without the walk.
  // Open addressing with linear probing; its size is a power of two, at least twice EntryCount().
  std::vector<IndexEntry> index_;
};

}  // namespace zumie
