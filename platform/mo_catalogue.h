#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zumie {

// A message catalogue in GNU gettext's binary .mo form, read in place: msgfmt sorts its messages,
// so a translation is found by a binary search. A catalogue that is not well formed finds none.
class MoCatalogue {
 public:
  MoCatalogue() = default;
  explicit MoCatalogue(std::span<const unsigned char> bytes);

  // The translation of the message, or nothing.
  std::string_view Find(std::string_view message) const;

 private:
  std::uint32_t Word(std::size_t offset) const;
  // The string whose length and offset are at the table entry, or nothing when out of bounds.
  std::string_view StringAt(std::size_t entry) const;

  std::span<const unsigned char> bytes_;
  bool bigEndian_ = false;
  std::uint32_t count_ = 0;
  std::uint32_t originals_ = 0;
  std::uint32_t translations_ = 0;
};

}  // namespace zumie
