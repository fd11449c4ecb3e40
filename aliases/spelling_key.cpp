/*
 * Folds a name to a key for comparing spellings, trimming last because form KC can itself make
 * spaces, as from U+00A0.
 */
#include "aliases/unicode_folding.h"

namespace zumie {

Text SpellingKey(std::u32string_view name, const UnicodeFolding& folding) {
  Text key = folding.Nfkc(folding.Lowercase(folding.Nfkc(name)));
  const auto isSpace = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; };
  std::size_t end = key.size();
  while (end > 0 && isSpace(key[end - 1])) --end;
  // A name of nothing but spaces ends with begin equal to end and gives an empty key.
  std::size_t begin = 0;
  while (begin < end && isSpace(key[begin])) ++begin;
  return key.substr(begin, end - begin);
}

}  // namespace zumie
