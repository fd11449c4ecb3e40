#pragma once

#include <cstdint>

#include "common/tick_clock.h"
#include "common/window_interface.h"

namespace zumie {

// The program's only wait. Repeats { process pending window events; sleep 1 ms } until the tick
// count has advanced by strictly more than ms since the call began; always runs at least one round.
void Pause(std::int32_t ms, TickClock& clock, WindowInterface& window);

}  // namespace zumie
