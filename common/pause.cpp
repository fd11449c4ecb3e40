/*
 * Waits in one-millisecond sleeps, handling window events before each.
 */
#include "common/pause.h"

namespace zumie {

void Pause(std::int32_t ms, TickClock& clock, EventPump& events) {
  const std::uint32_t start = clock.Ticks();
  std::int64_t elapsed = 0;
  do {
    events.ProcessPendingEvents();
    clock.Sleep(1);
    // Unsigned subtraction stays right when the tick count wraps between the two readings.
    elapsed = static_cast<std::uint32_t>(clock.Ticks() - start);
  } while (elapsed <= ms);
}

}  // namespace zumie
