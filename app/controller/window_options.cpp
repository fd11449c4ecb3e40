/*
 * Looks up the option words through Tr and joins them into one usage text.
 */
#include "app/controller/window_options.h"

#include "platform/translation.h"

namespace zumie {

WindowOptionWords ReadWindowOptionWords() {
  // Filled by position: the order must match the fields of WindowOptionWords, as swapped texts
  // would still compile.
  return {Tr("Ranks the commenters of a zumie diary."), Tr("show this text"),
          Tr("show the program's version"),
          Tr("the diary CGI's address that the window starts with")};
}

Text WindowUsageText() {
  const WindowOptionWords words = ReadWindowOptionWords();
  return U"zumie-comment [--cgi URL | --help | --version]\n\n" + words.description +
         U"\n\n--cgi URL: " + words.cgi + U"\n-h, --help: " + words.help + U"\n-v, --version: " +
         words.version;
}

}  // namespace zumie
