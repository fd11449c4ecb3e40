#pragma once

#include "common/message_display.h"

namespace zumie {

// The title of every message about a text box that is not written as asked.
inline constexpr char32_t kFormatTitle[] = U"書式が間違っています";

// Shows a format message: the critical icon and kFormatTitle.
inline void ShowFormatMessage(MessageDisplay& messages, const char32_t* text) {
  messages.ShowMessage(text, MessageIcon::Critical, Text(kFormatTitle));
}

}  // namespace zumie
