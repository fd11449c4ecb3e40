/*
 * Escapes text for markup in a single pass, so the ampersands it writes are never escaped again.
 */
#include "report/markup_text.h"

#include <cstdio>

#include "report/control_characters.h"

namespace zumie {

Text MarkupText(std::u32string_view text, const std::function<bool(char32_t)>& holds) {
  Text out;
  for (char32_t c : text) {
    // The replacement still meets the holds test below, so it becomes a numeric reference where
    // the encoding lacks U+FFFD.
    if (IsOutsideXmlText(c)) c = U'\uFFFD';
    if (c == U'&') {
      out += U"&amp;";
    } else if (c == U'<') {
      out += U"&lt;";
    } else if (c == U'>') {
      out += U"&gt;";
    } else if (c == U'"') {
      out += U"&quot;";
    } else if (c == U'\'') {
      out += U"&#39;";
    } else if (c >= 0x80 && holds && !holds(c)) {
      char reference[16];
      std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(c));
      out += FromUtf8(reference);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace zumie
