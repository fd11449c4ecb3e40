#pragma once

#include "report/display_width.h"

namespace zumie {

// How the user's terminal is taken to show the characters of ambiguous width: wide under a
// Japanese locale (on Windows, a Japanese system code page, 932), narrow otherwise. One file for
// each platform.
AmbiguousWidth LocaleAmbiguousWidth();

}  // namespace zumie
