#pragma once

#include <string>
#include <string_view>

#include "common/charset.h"
#include "common/text.h"

namespace zumie {

// The C library's iconv, which the charset tables are generated from, as the reference they are
// held to: DecodeBytes and ConvertBytes by iconv.
struct CharsetReference {
  Text (*decode)(std::string_view bytes, Charset charset);
  std::string (*convert)(std::string_view bytes, Charset from, Charset to);
};

// The reference, or null in a build without iconv (Windows).
const CharsetReference* IconvReference();

}  // namespace zumie
