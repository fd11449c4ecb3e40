#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zumie {

// The character sets a report may be written in: UTF-8, Shift_JIS (CP932), EUC-JP (EUC-JP-MS), or
// the system's own (the locale's on Linux, the ANSI code page on Windows).
enum class OutputEncoding { Utf8, Cp932, EucJp, Locale };

// Writes texts in one output encoding, and says whether a character can be written in it.
class TextEncoder {
 public:
  explicit TextEncoder(OutputEncoding encoding) : encoding_(encoding) {}

  OutputEncoding Encoding() const { return encoding_; }
  // Whether the character has a form of its own in the encoding (UTF-8 holds every one).
  bool CanEncode(char32_t c) const;
  // Whether every character of the text does.
  bool CanEncode(std::u32string_view text) const;
  // Whether the encoding holds every character: UTF-8, or a system set that holds those past the
  // first plane (a Unicode set such as GB18030).
  bool HoldsEveryCharacter() const;
  // The text's bytes. A character that the encoding cannot hold becomes "?", never a look-alike,
  // and is counted in Replaced(). Throws std::runtime_error when the system's character set is not
  // available.
  std::string Encode(std::u32string_view text);
  // How many characters Encode has had to replace so far.
  std::size_t Replaced() const { return replaced_; }

 private:
  std::string Bytes(std::u32string_view text) const;

  OutputEncoding encoding_;
  std::size_t replaced_ = 0;
};

// The encoding's name as --encoding takes it: "utf-8", "cp932", "euc-jp" or "locale".
std::string_view EncodingName(OutputEncoding encoding);

}  // namespace zumie
