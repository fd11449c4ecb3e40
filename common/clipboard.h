#pragma once

#include "common/text.h"

namespace zumie {

// The system clipboard, as text.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void ClearClipboard() = 0;
  virtual void SetClipboardText(const Text& text) = 0;
};

}  // namespace zumie
