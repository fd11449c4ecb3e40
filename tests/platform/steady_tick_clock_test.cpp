#include "platform/steady_tick_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace zumie {
namespace {

// The real clock's ticks are milliseconds of real time, and a sleep lasts until they have moved
// on by as many. Only bounds that hold on a loaded machine: how long it takes is the benchmark's.
TEST(SteadyTickClockTest, SleepsUntilTheTicksHaveMovedOnByMsOfRealTime) {
  using std::chrono::steady_clock;
  const auto ms = [](steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  SteadyTickClock clock;
  for (const std::uint32_t asked : {1u, 2u, 15u}) {
    const auto outerStart = steady_clock::now();
    const std::uint32_t start = clock.Ticks();
    const auto innerStart = steady_clock::now();
    clock.Sleep(asked);
    const auto innerEnd = steady_clock::now();
    const std::uint32_t ticks = clock.Ticks() - start;
    const auto outerEnd = steady_clock::now();
    EXPECT_GE(ticks, asked);
    EXPECT_LE(ticks, ms(outerEnd - outerStart) + 1) << asked;
    EXPECT_GE(ticks, ms(innerEnd - innerStart) - 1) << asked;
  }
}

}  // namespace
}  // namespace zumie
