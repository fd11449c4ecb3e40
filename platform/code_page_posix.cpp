/*
 * Names the character set of the process's current locale, for use with iconv.
 */
#include "platform/code_page.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace zumie {

std::string SystemCodePage() {
  // A null locale argument only asks for the current setting and changes nothing.
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  if (ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0) {
    return "UTF-8";
  }
  return nl_langinfo(CODESET);
}

}  // namespace zumie
