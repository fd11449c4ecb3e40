/*
 * Looks messages up and fills their placeholders in a single pass over the translated pattern, so
 * a % inside an argument is not expanded again.
 */
#include "platform/translation.h"

#include <cstddef>
#include <vector>

namespace zumie {

Text Tr(const char* message) { return FromUtf8(LookUpMessage(message)); }

Text Tr(const char* message, std::initializer_list<Text> arguments) {
  const Text pattern = Tr(message);
  const std::vector<Text> values(arguments);
  Text filled;
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != U'%' || i + 1 == pattern.size()) {
      filled += pattern[i];
      continue;
    }
    std::size_t j = i + 1;
    std::size_t index = next;
    if (pattern[j] >= U'1' && pattern[j] <= U'9' && j + 2 < pattern.size() &&
        pattern[j + 1] == U'$') {
      index = static_cast<std::size_t>(pattern[j] - U'1');
      j += 2;
    }
    if (pattern[j] == U'%') {
      filled += U'%';
    } else if (pattern[j] == U's' && index < values.size()) {
      filled += values[index];
      // A numbered placeholder moves this on too: after %2$s, a plain %s takes the third argument.
      next = index + 1;
    } else {
      // An unknown directive, or one with no argument left for it, stays in the text as written.
      filled += pattern.substr(i, j - i + 1);
    }
    i = j;
  }
  return filled;
}

}  // namespace zumie
