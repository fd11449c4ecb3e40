#pragma once

#include <optional>
#include <string_view>

#include "retrieval/page_charset.h"

namespace zumie {

// An encoding of the Encoding Standard, as a label names it.
struct LabelledEncoding {
  // The page's set it is; nothing for an encoding that is not read here (iso-8859-2, gbk,
  // replacement, x-user-defined, ...).
  std::optional<PageCharset> charset;
};

// The encoding that a label names in the Encoding Standard's table of labels, found as its "get an
// encoding" finds it (ASCII white space around it and ASCII case do not matter), or nothing when
// it names none. "cp932", which servers send for Shift_JIS, counts too.
std::optional<LabelledEncoding> EncodingOfLabel(std::string_view label);

}  // namespace zumie
