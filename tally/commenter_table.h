#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace zumie {

// One tallied commenter as the table shows it. Name and LastMonth view the table's own storage
// and stay valid until the table is reset. An empty Name marks a free slot.
struct CommenterRecord {
  std::u32string_view Name;
  std::int32_t Count = 0;
  std::u32string_view LastMonth;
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

  // Counts one comment of name, a name of a page text, in its own slot or a new one, monthText
  // becoming its last month. Throws std::invalid_argument for an empty name, and
  // std::overflow_error when the count would pass the 32-bit range.
  void CountComment(std::u16string_view name, std::u32string_view monthText);

  // Counts `comments` comments of name at once, as CountComment counts one: how the counts of
  // several spellings are merged into one row. Throws as CountComment does, and
  // std::invalid_argument for a number of comments below 1.
  void AddComments(std::u32string_view name, std::int32_t comments, std::u32string_view monthText);

  // Adds the counts of `counted`, a table that one page's scan filled (all of one month text), as
  // if that scan had counted here: names new here take slots in counted's order, and each count,
  // last month and LastCountOrder come out the same. Takes counted whole when this table is empty.
  void MergeCounts(CommenterTable&& counted);

  std::int32_t HighestIndex() const { return slotCount_ - 1; }
  std::int32_t EntryCount() const { return entryCount_; }
  // REQUIRES: 0 <= index <= HighestIndex().
  CommenterRecord Slot(std::int32_t index) const;
  // When a used slot was last counted: a slot counted later has a larger number.
  // REQUIRES: 0 <= index < EntryCount().
  std::int32_t LastCountOrder(std::int32_t index) const { return CheckedSlotAt(index).month; }

  // Frees the index that finds a name's slot, which only counting needs, so that a table read from
  // here on holds its slots and characters alone. The next count builds it again.
  void ReleaseIndex();

 private:
  // Where a text is in a character store: the number of its block above its place in that block,
  // in 32 bits, half a pointer.
  using TextRef = std::uint32_t;
  static constexpr TextRef kNoText = ~TextRef{0};

  // A slot as stored; a slot from EntryCount() on is free.
  struct StoredSlot {
    TextRef name = 0;
    std::int32_t count = 0;
    std::int32_t month = kNoMonth;  // an index into months_
  };
  static constexpr std::int32_t kNoMonth = -1;

  // An entry of the index: a used slot and the hash of its name (so that a lookup reads the slot's
  // name only when the hashes agree), or a free entry.
  struct IndexEntry {
    std::uint32_t hash;
    std::int32_t slot;  // kEmpty for a free entry
  };
  static constexpr std::int32_t kEmpty = -1;

  // Characters of texts, each just after the one added before it unless it starts a block, in
  // blocks that never move, so that views into them stay valid. A text's length is where the next
  // one starts: the names take no room besides their characters.
  class CharacterStore {
   public:
    static constexpr int kPlaceBits = 14;
    // Characters in a full block; the first blocks are smaller, a longer text gets one of its own.
    static constexpr std::size_t kBlockCharacters = std::size_t{1} << kPlaceBits;

    void Clear();
    // A copy of text in the store. Throws std::length_error when the blocks a TextRef can number
    // are all taken.
    template <typename Char>
    TextRef Add(std::basic_string_view<Char> text);
    // The first character of the text at ref.
    const char32_t* At(TextRef ref) const {
      return blocks_[ref >> kPlaceBits].get() + (ref & (kBlockCharacters - 1));
    }
    // The text at ref, given `next`, the text added right after it, or kNoText for the last one.
    std::u32string_view TextBefore(TextRef ref, TextRef next) const;

   private:
    std::vector<std::unique_ptr<char32_t[]>> blocks_;
    std::vector<std::size_t> used_;  // the characters used in each block
    std::size_t lastSize_ = 0;       // the characters the last block holds
  };

  // Slots in blocks that never move: the table grows without copying its slots, and holds room
  // for no more than a block of free slots beyond them.
  static constexpr int kSlotBlockBits = 10;
  static constexpr std::int32_t kSlotBlockSize = std::int32_t{1} << kSlotBlockBits;
  // The stored slot at index. REQUIRES: 0 <= index <= HighestIndex().
  const StoredSlot& SlotAt(std::int32_t index) const {
    return slotBlocks_[index >> kSlotBlockBits][index & (kSlotBlockSize - 1)];
  }
  StoredSlot& SlotAt(std::int32_t index) {
    return slotBlocks_[index >> kSlotBlockBits][index & (kSlotBlockSize - 1)];
  }
  // The stored slot at index, or std::out_of_range past HighestIndex().
  const StoredSlot& CheckedSlotAt(std::int32_t index) const;
  // The name of a used slot: names are stored in slot order, so it ends where the next one starts.
  std::u32string_view NameAt(std::int32_t index) const {
    return names_.TextBefore(SlotAt(index).name,
                             index + 1 < entryCount_ ? SlotAt(index + 1).name : kNoText);
  }
  // Gives the table `count` free slots after its last.
  void AddFreeSlots(std::int32_t count);
  // Grows the table by 255 free slots when index is the second-highest slot.
  void EnsureCapacity(std::int32_t index);

  // The position in index_ of name's entry, or of the free entry where it would go.
  template <typename Char>
  std::size_t Probe(std::basic_string_view<Char> name, std::uint32_t hash) const;
  // Doubles the index and enters every used slot again.
  void GrowIndex();
  // Makes the index anew for every used slot, after ReleaseIndex.
  void BuildIndex();
  // Counts comments of name, whose hash is given.
  template <typename Char>
  void Count(std::basic_string_view<Char> name, std::uint32_t hash, std::u32string_view monthText,
             std::int32_t comments);
  // The index in months_ of monthText, added when it is not the last one there.
  std::int32_t MonthIndex(std::u32string_view monthText);

  std::vector<std::unique_ptr<StoredSlot[]>> slotBlocks_;
  std::int32_t slotCount_ = 0;
  std::int32_t entryCount_ = 0;
  // Name to slot for every used slot: the same answer as a walk from slot 0, without the walk.
  // Open addressing with linear probing; its size is a power of two, at most half full, or three
  // quarters once it has 65,536 entries; empty after ReleaseIndex.
  std::vector<IndexEntry> index_;
  // The month texts recorded, each new one after the last; most scans add one.
  std::vector<std::u32string_view> months_;
  CharacterStore names_;
  CharacterStore monthCharacters_;
};

}  // namespace zumie
