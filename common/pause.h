#pragma once

#include <cstdint>

#include "common/event_pump.h"
#include "common/tick_clock.h"

namespace zumie {

// The program's only wait. Repeats { process pending window events; sleep 1 ms } until the tick
// count has advanced by strictly more than ms since the call began; always runs at least one round.
void Pause(std::int32_t ms, TickClock& clock, EventPump& events);

}  // namespace zumie
