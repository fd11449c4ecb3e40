#pragma once

#include <optional>

#include "common/text.h"

namespace zumie {

enum class MessageIcon { None, Critical };

// Modal message boxes with an OK button only.
class MessageDisplay {
 public:
  virtual ~MessageDisplay() = default;
  // Returns when the user has closed the box. Without a title of its own it shows the
  // application title. Throws ShutdownRequested when the window was closed while it was open.
  virtual void ShowMessage(const Text& text, MessageIcon icon,
                           const std::optional<Text>& title) = 0;
};

}  // namespace zumie
