#include <clocale>
#include <string_view>

#include "app/cli/locale_width.h"

namespace zumie {

AmbiguousWidth LocaleAmbiguousWidth() {
  // The character classes' locale, as the program set it from the environment (ja_JP.UTF-8,
  // ja_JP.eucJP, ...).
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  return name != nullptr && std::string_view(name).starts_with("ja") ? AmbiguousWidth::Wide
                                                                     : AmbiguousWidth::Narrow;
}

}  // namespace zumie
