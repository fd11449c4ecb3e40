#pragma once

#include <string_view>

#include "common/text.h"

namespace zumie {

// Appends each part in turn. Writers build their lines with it rather than with `literal + text`,
// on which MinGW's GCC 12 at -O3 warns of overlapping copies that cannot happen.
template <typename... Parts>
void AppendText(Text& out, const Parts&... parts) {
  (out.append(std::u32string_view(parts)), ...);
}

// The parts joined into one text.
template <typename... Parts>
Text JoinedText(const Parts&... parts) {
  Text out;
  AppendText(out, parts...);
  return out;
}

}  // namespace zumie
