#pragma once

#include "common/text.h"

namespace zumie {

// The words of the window's options in the user's language, which both skins show: the Qt skin
// in its --help, the Win32 skin in its usage box.
struct WindowOptionWords {
  Text description;  // what the program does
  Text help;         // -h, --help
  Text version;      // -v, --version
  Text cgi;          // --cgi URL
};

WindowOptionWords ReadWindowOptionWords();

// The usage of the window's options as one text, for a skin with no console to print it on: the
// options, what the program does and each option's words.
Text WindowUsageText();

}  // namespace zumie
