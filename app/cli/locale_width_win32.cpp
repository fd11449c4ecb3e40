#include <windows.h>

#include "app/cli/display_width.h"

namespace zumie {

AmbiguousWidth LocaleAmbiguousWidth() {
  constexpr UINT kJapaneseCodePage = 932;
  return GetACP() == kJapaneseCodePage ? AmbiguousWidth::Wide : AmbiguousWidth::Narrow;
}

}  // namespace zumie
