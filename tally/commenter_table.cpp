/*
 * Counts comments by name: names take slots from 0 up in the order they first come, and a hash
 * index with open addressing finds a name's slot. CountComment and AddComments both lead to Count,
 * which probes the index, takes the next free slot for a new name, and updates the slot's count
 * and month. The characters of names and months lie in separate stores of growing blocks. The
 * index can be released; the next Count rebuilds it from the slots, and Slot reads without it.
 */
#include "tally/commenter_table.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace zumie {
namespace {

// Has to be a power of two, as Probe masks with the size less one; doubling keeps it one.
constexpr std::size_t kIndexSizeAfterReset = 2 * CommenterTable::kSlotsAfterReset;
// Whether an index of `size` entries is too full for `entries` used ones. Up to half full a lookup
// probes about one entry; a large index, whose room counts beside the names, fills to three
// quarters, a few entries more a lookup.
constexpr std::size_t kLargeIndexSize = std::size_t{1} << 16;
// An index of 1024 takes 512 entries, one of 65536 takes 49152. Some entry therefore stays empty,
// which is what ends a Probe for a new name.
bool IndexTooFull(std::size_t entries, std::size_t size) {
  return size < kLargeIndexSize ? 2 * entries > size : 4 * entries > 3 * size;
}

// Two characters to a multiply, then a final mix, so that the low bits the index uses depend on
// every character. A name hashes alike whatever its element type.
template <typename Char>
std::uint32_t HashName(std::basic_string_view<Char> name) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
  // Starting from the length tells "a" from "a" followed by a zero character; both would otherwise
  // mix in the same value.
  std::uint64_t h = name.size();
  std::size_t i = 0;
  for (; i + 2 <= name.size(); i += 2) {
    h = (h ^
         (static_cast<std::uint64_t>(name[i]) | static_cast<std::uint64_t>(name[i + 1]) << 32)) *
        kMultiplier;
  }
  if (i < name.size()) h = (h ^ static_cast<std::uint64_t>(name[i])) * kMultiplier;
  // A multiply carries bits upward only, so without these shifts down the second character of a
  // pair, put in at bit 32, would never reach the 32 bits returned.
  h ^= h >> 32;
  h *= kMultiplier;
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h);
}

}  // namespace

void CommenterTable::CharacterStore::Clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  used_.clear();
  used_.shrink_to_fit();
  lastSize_ = 0;
}

template <typename Char>
CommenterTable::TextRef CommenterTable::CharacterStore::Add(std::basic_string_view<Char> text) {
  if (blocks_.empty() || text.size() > lastSize_ - used_.back()) {
    // The last number is kNoText's block.
    if (blocks_.size() == (std::size_t{1} << (32 - kPlaceBits)) - 1) {
      throw std::length_error("the table holds as many characters as it can");
    }
    // A small table stays small: blocks of 256 characters at first, each twice the one before.
    constexpr std::size_t kFirstBlockCharacters = 256;
    const std::size_t doublings = std::min<std::size_t>(blocks_.size(), kPlaceBits);
    const std::size_t grown = std::min(kBlockCharacters, kFirstBlockCharacters << doublings);
    lastSize_ = std::max(grown, text.size());
    blocks_.push_back(std::make_unique_for_overwrite<char32_t[]>(lastSize_));
    used_.push_back(0);
  }
  std::size_t& used = used_.back();
  std::copy(text.begin(), text.end(), blocks_.back().get() + used);
  // A text longer than a block starts its own block, at place 0.
  const TextRef ref =
      static_cast<TextRef>(blocks_.size() - 1) << kPlaceBits | static_cast<TextRef>(used);
  used += text.size();
  return ref;
}

std::u32string_view CommenterTable::CharacterStore::TextBefore(TextRef ref, TextRef next) const {
  const TextRef block = ref >> kPlaceBits;
  const std::size_t start = ref & (kBlockCharacters - 1);
  // No length is stored: a text ends where the next begins or, when next lies in another block, at
  // the last character used in its own. A text at place 10 with next at place 15 has five
  // characters.
  const std::size_t end =
      next != kNoText && next >> kPlaceBits == block ? next & (kBlockCharacters - 1) : used_[block];
  return {blocks_[block].get() + start, end - start};
}

void CommenterTable::ResetCommenterTable() {
  slotBlocks_.clear();
  slotBlocks_.shrink_to_fit();
  slotCount_ = 0;
  AddFreeSlots(kSlotsAfterReset);
  entryCount_ = 0;
  index_.assign(kIndexSizeAfterReset, IndexEntry{0, kEmpty});
  index_.shrink_to_fit();
  months_.clear();
  months_.shrink_to_fit();
  names_.Clear();
  monthCharacters_.Clear();
}

// Gives the place of the name, or else the first empty place from its hash on, where Count can put
// it. Entries are never taken out one by one, so an empty place proves the name absent.
template <typename Char>
std::size_t CommenterTable::Probe(std::basic_string_view<Char> name, std::uint32_t hash) const {
  const std::size_t mask = index_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const IndexEntry& entry = index_[at];
    if (entry.slot == kEmpty) return at;
    if (entry.hash != hash) continue;
    const std::u32string_view stored = NameAt(entry.slot);
    if (stored.size() == name.size() && std::equal(name.begin(), name.end(), stored.begin())) {
      return at;
    }
  }
}

void CommenterTable::GrowIndex() {
  std::vector<IndexEntry> old(index_.size() * 2, IndexEntry{0, kEmpty});
  old.swap(index_);
  const std::size_t mask = index_.size() - 1;
  for (const IndexEntry& entry : old) {
    if (entry.slot == kEmpty) continue;
    // The stored hash places each entry anew without reading its name; the wider mask takes in one
    // more bit of it.
    std::size_t at = entry.hash & mask;
    while (index_[at].slot != kEmpty) at = (at + 1) & mask;
    index_[at] = entry;
  }
}

void CommenterTable::ReleaseIndex() {
  index_.clear();
  index_.shrink_to_fit();
}

void CommenterTable::BuildIndex() {
  // Sized for one entry more than there are, so that the name Count may be about to add fits
  // without growing at once.
  std::size_t size = kIndexSizeAfterReset;
  while (IndexTooFull(static_cast<std::size_t>(entryCount_) + 1, size)) size *= 2;
  index_.assign(size, IndexEntry{0, kEmpty});
  for (std::int32_t i = 0; i < entryCount_; ++i) {
    const std::uint32_t hash = HashName(NameAt(i));
    std::size_t at = hash & (size - 1);
    while (index_[at].slot != kEmpty) at = (at + 1) & (size - 1);
    index_[at] = IndexEntry{hash, i};
  }
}

const CommenterTable::StoredSlot& CommenterTable::CheckedSlotAt(std::int32_t index) const {
  if (index < 0 || index >= slotCount_) throw std::out_of_range("no such slot");
  return SlotAt(index);
}

CommenterRecord CommenterTable::Slot(std::int32_t index) const {
  const StoredSlot& slot = CheckedSlotAt(index);
  return {index < entryCount_ ? NameAt(index) : std::u32string_view(), slot.count,
          slot.month == kNoMonth ? std::u32string_view() : months_[slot.month]};
}

void CommenterTable::CountComment(std::u16string_view name, std::u32string_view monthText) {
  // A character beyond the Basic Multilingual Plane (a UTF-8 page's emoji) comes as two units,
  // and is kept as the one character it is.
  const auto isSurrogate = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; };
  if (std::none_of(name.begin(), name.end(), isSurrogate)) {
    Count(name, HashName(name), monthText, 1);
    return;
  }
  std::u32string whole;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
        name[i + 1] <= 0xDFFF) {
      // In hexadecimal, D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600. A unit without its
      // partner is kept as it is.
      whole += static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (name[++i] - 0xDC00));
    } else {
      whole += unit;
    }
  }
  const std::u32string_view wholeView(whole);
  Count(wholeView, HashName(wholeView), monthText, 1);
}

void CommenterTable::AddComments(std::u32string_view name, std::int32_t comments,
                                 std::u32string_view monthText) {
  // A negative number would also overflow the subtraction in Count's own overflow check.
  if (comments < 1) throw std::invalid_argument("no comments to add");
  Count(name, HashName(name), monthText, comments);
}

void CommenterTable::MergeCounts(CommenterTable&& counted) {
  if (entryCount_ == 0) {
    *this = std::move(counted);
    return;
  }
  // A name in both tables takes its month from counted, so the order of merging decides which
  // month is kept.
  for (std::int32_t i = 0; i < counted.entryCount_; ++i) {
    const CommenterRecord record = counted.Slot(i);
    AddComments(record.Name, record.Count, record.LastMonth);
  }
}

template <typename Char>
void CommenterTable::Count(std::basic_string_view<Char> name, std::uint32_t hash,
                           std::u32string_view monthText, std::int32_t comments) {
  if (name.empty()) throw std::invalid_argument("an empty name marks a free slot");
  if (index_.empty()) BuildIndex();
  std::size_t at = Probe(name, hash);
  const std::int32_t index = index_[at].slot == kEmpty ? entryCount_ : index_[at].slot;
  EnsureCapacity(index);
  StoredSlot& slot = SlotAt(index);
  // Checked before any count or name is changed, so a refused comment leaves those as they were.
  if (slot.count > std::numeric_limits<std::int32_t>::max() - comments) {
    throw std::overflow_error("comment count overflow");
  }
  if (index == entryCount_) {
    if (IndexTooFull(static_cast<std::size_t>(entryCount_) + 1, index_.size())) {
      GrowIndex();
      // Growing moved the entries, so the place found before no longer holds.
      at = Probe(name, hash);
    }
    // Add can throw, so it comes before the index and entryCount_ take in the new slot.
    slot.name = names_.Add(name);
    index_[at] = IndexEntry{hash, index};
    ++entryCount_;
  }
  slot.count += comments;
  slot.month = MonthIndex(monthText);
}

// Only the latest month is compared, so a month that comes back after another is added again.
std::int32_t CommenterTable::MonthIndex(std::u32string_view monthText) {
  // Compared by std::equal, which compares characters as memory; a text's own comparison goes one
  // character at a time, and this runs for every comment.
  if (months_.empty() || !std::equal(monthText.begin(), monthText.end(), months_.back().begin(),
                                     months_.back().end())) {
    months_.emplace_back(monthCharacters_.At(monthCharacters_.Add(monthText)), monthText.size());
  }
  return static_cast<std::int32_t>(months_.size()) - 1;
}

void CommenterTable::AddFreeSlots(std::int32_t count) {
  slotCount_ += count;
  while (static_cast<std::int32_t>(slotBlocks_.size()) * kSlotBlockSize < slotCount_) {
    slotBlocks_.push_back(std::make_unique<StoredSlot[]>(kSlotBlockSize));
  }
}

void CommenterTable::EnsureCapacity(std::int32_t index) {
  // Count passes a used slot or entryCount_, which rises by one a new name, so this equality is
  // not jumped over.
  if (HighestIndex() == index + 1) AddFreeSlots(kGrowthStep);
}

}  // namespace zumie
