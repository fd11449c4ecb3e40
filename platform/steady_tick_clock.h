#pragma once

#include <cstdint>

#include "common/tick_clock.h"

namespace zumie {

// Real time: a steady clock (on Windows the performance counter) read as a wrapping 32-bit
// millisecond count. Sleep(ms) returns once the count has advanced by ms from the value it had at
// the call, like a sleep of ms system ticks.
class SteadyTickClock final : public TickClock {
 public:
  std::uint32_t Ticks() override;
  void Sleep(std::uint32_t ms) override;
};

}  // namespace zumie
