/*
 * Chooses the width by comparing the system's ANSI code page with 932.
 */
#include <windows.h>

#include "app/cli/locale_width.h"

namespace zumie {

AmbiguousWidth LocaleAmbiguousWidth() {
  constexpr UINT kJapaneseCodePage = 932;
  return GetACP() == kJapaneseCodePage ? AmbiguousWidth::Wide : AmbiguousWidth::Narrow;
}

}  // namespace zumie
