/*
 * Looks up translations directly in the bytes of a .mo file. The constructor checks the magic
 * number and that both string tables fit, and otherwise empties bytes_, which makes Find return
 * nothing at once. Find searches the sorted originals and takes the translation at the same index;
 * the strings themselves are bounds-checked only when StringAt reads them.
 */
#include "platform/mo_catalogue.h"

namespace zumie {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kBigEndianMagic = 0xde120495;
constexpr std::size_t kHeaderBytes = 20;

}  // namespace

MoCatalogue::MoCatalogue(std::span<const unsigned char> bytes) : bytes_(bytes) {
  if (bytes_.size() < kHeaderBytes) {
    bytes_ = {};
    return;
  }
  // bigEndian_ is still false here, so a big-endian file shows its magic number byte-swapped.
  const std::uint32_t magic = Word(0);
  if (magic != kMagic && magic != kBigEndianMagic) {
    bytes_ = {};
    return;
  }
  bigEndian_ = magic == kBigEndianMagic;
  count_ = Word(8);
  originals_ = Word(12);
  translations_ = Word(16);
  const auto tableFits = [&](std::uint64_t start) {
    // The sum is 64-bit so that it cannot wrap: 3 messages with a table at 28 need 52 bytes.
    return start + std::uint64_t{count_} * 8 <= bytes_.size();
  };
  if (!tableFits(originals_) || !tableFits(translations_)) bytes_ = {};
}

std::uint32_t MoCatalogue::Word(std::size_t offset) const {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // Takes the most significant byte first, which in a little-endian file is the last of the
    // four.
    const std::size_t at = bigEndian_ ? offset + i : offset + 3 - i;
    value = (value << 8) | bytes_[at];
  }
  return value;
}

std::string_view MoCatalogue::StringAt(std::size_t entry) const {
  const std::uint64_t length = Word(entry);
  const std::uint64_t offset = Word(entry + 4);
  if (offset + length > bytes_.size()) return {};
  return {reinterpret_cast<const char*>(bytes_.data()) + offset, static_cast<std::size_t>(length)};
}

std::string_view MoCatalogue::Find(std::string_view message) const {
  if (bytes_.empty()) return {};
  std::size_t low = 0;
  std::size_t high = count_;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const std::string_view original = StringAt(originals_ + middle * 8);
    if (original == message) return StringAt(translations_ + middle * 8);
    if (original < message) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return {};
}

}  // namespace zumie
