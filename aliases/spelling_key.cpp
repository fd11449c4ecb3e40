#include "aliases/unicode_folding.h"

#include <algorithm>

namespace zumie {
namespace {

// Characters that form KC and lower case leave as they are, and that form KC composes with no
// neighbour: ASCII but the capital letters, the hiragana and katakana letters with the long vowel
// mark, and the unified ideographs. A name of them alone is its own spelling key.
bool KeepsItsSpelling(char32_t c) {
  return (c >= 0x20 && c <= 0x7E && !(c >= U'A' && c <= U'Z')) || (c >= 0x3041 && c <= 0x3096) ||
         (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || (c >= 0x4E00 && c <= 0x9FFF);
}

}  // namespace

bool IsOwnSpellingKey(std::u32string_view name) {
  return !name.empty() && name.front() != U' ' && name.back() != U' ' &&
         std::all_of(name.begin(), name.end(), KeepsItsSpelling);
}

Text SpellingKey(std::u32string_view name, const UnicodeFolding& folding) {
  if (IsOwnSpellingKey(name)) return Text(name);
  Text key = folding.Nfkc(folding.Lowercase(folding.Nfkc(name)));
  const auto isSpace = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; };
  std::size_t end = key.size();
  while (end > 0 && isSpace(key[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && isSpace(key[begin])) ++begin;
  return key.substr(begin, end - begin);
}

}  // namespace zumie
