#include "platform/steady_tick_clock.h"

#include <chrono>
#include <thread>

namespace zumie {

std::uint32_t SteadyTickClock::Ticks() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SteadyTickClock::Sleep(std::uint32_t ms) {
  // Waking up takes a little longer than asked; waiting for a tick rather than for a length of
  // time keeps that lateness out of the tick counts that follow, so it never adds up.
  using std::chrono::steady_clock;
  const auto tick =
      std::chrono::floor<std::chrono::milliseconds>(steady_clock::now().time_since_epoch());
  std::this_thread::sleep_until(steady_clock::time_point(tick + std::chrono::milliseconds(ms)));
}

}  // namespace zumie
