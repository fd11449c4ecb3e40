#pragma once

#include <initializer_list>

#include "common/text.h"

namespace zumie {

// The name of the message catalogue: zumie-rank.mo on Linux, compiled into the Windows programs.
inline constexpr char kMessageDomain[] = "zumie-rank";

// The message in the user's language: Japanese under a Japanese locale (on Windows, a Japanese
// user interface language), otherwise the message itself, which is English.
Text Tr(const char* message);

// The same, with each %s of the message filled in by the next argument, and each %N$s by the
// N-th, so that a translation may put them in another order.
Text Tr(const char* message, std::initializer_list<Text> arguments);

// The translation of the message as UTF-8, or the message itself when the catalogue has none.
// One file for each platform.
const char* LookUpMessage(const char* message);

}  // namespace zumie
