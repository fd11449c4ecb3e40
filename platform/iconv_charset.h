#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "common/text.h"

namespace zumie {

// The C library's iconv, by character set name (Linux): the reference the charset tables are
// generated from and tested against, and the converter to the locale's character set.

// One iconv conversion descriptor, closed when it goes out of scope.
// Throws std::runtime_error when a character set is not available.
class IconvConverter {
 public:
  IconvConverter(const char* to, const char* from);
  ~IconvConverter();
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // Converts from in into out, advancing both; returns the errno of the stop, or 0.
  int Step(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft);
  // Forgets any shift state left by an earlier conversion.
  void Reset();
  // Writes any shift sequence that ends the output.
  void Finish(char*& out, std::size_t& outLeft);

 private:
  iconv_t cd_;
};

// Decodes bytes in the named set; each byte at which iconv stops becomes one U+FFFD.
Text IconvDecodeBytes(std::string_view bytes, const char* charset);

// Encodes a text in the named set; a character that the set cannot hold becomes "?".
std::string IconvEncodeText(std::u32string_view text, const char* charset);

// Re-encodes bytes in one iconv pass, the same as IconvEncodeText(IconvDecodeBytes(bytes, from),
// to): an invalid byte and a character without a form in the target each become "?".
std::string IconvConvertBytes(std::string_view bytes, const char* from, const char* to);

}  // namespace zumie
