#pragma once

#include <string_view>

#include "common/text.h"

namespace zumie {

// The two Unicode operations that find spellings of one name, from the platform's Unicode
// library.
class UnicodeFolding {
 public:
  virtual ~UnicodeFolding() = default;
  // The text in normalization form KC: full-width letters and digits to ASCII, half-width
  // katakana to full-width, compatibility characters to their plain forms. The text as it is
  // where the library refuses it.
  virtual Text Nfkc(std::u32string_view text) const = 0;
  // The text with every letter in lower case, by Unicode's default mapping.
  virtual Text Lowercase(std::u32string_view text) const = 0;
};

// ICU on Linux; NormalizeString and LCMapStringEx on Windows.
const UnicodeFolding& PlatformUnicodeFolding();

// What the spellings of one name have in common: the name in form KC, in lower case, in form KC
// again (lower-casing can undo it), without the spaces at its ends (U+3000 among them, which form
// KC has made U+0020).
Text SpellingKey(std::u32string_view name, const UnicodeFolding& folding);

// Whether a name is its own spelling key for certain, with no call to the library: a name of
// ASCII without capital letters, kana and ideographs, no space at its ends.
bool IsOwnSpellingKey(std::u32string_view name);

}  // namespace zumie
