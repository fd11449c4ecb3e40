/*
 * Reads the steady clock, which changes to the system time do not move, and sleeps the calling
 * thread.
 */
#include "common/tick_clock.h"

#include <chrono>
#include <thread>

namespace zumie {

std::uint32_t SteadyTickClock::Ticks() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  // Keeping the low 32 bits makes the count wrap.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SteadyTickClock::Sleep(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace zumie
