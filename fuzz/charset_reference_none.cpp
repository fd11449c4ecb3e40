#include "fuzz/charset_reference.h"

namespace zumie {

// This build has no iconv to hold the tables to.
const CharsetReference* IconvReference() { return nullptr; }

}  // namespace zumie
