#pragma once

#include "common/text.h"

namespace zumie {

// Panel 1 of the status bar, where the work under way says how it goes (common/state_texts.h).
class StatePanel {
 public:
  virtual ~StatePanel() = default;
  // The panel shows exactly this text at once.
  virtual void SetStatePanel(const Text& text) = 0;
};

}  // namespace zumie
