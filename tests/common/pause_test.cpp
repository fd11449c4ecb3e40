#include "common/pause.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/support/fake_window.h"

namespace zumie {
namespace {

// Reads out a list of tick values, then keeps returning the last one plus what was slept.
class ScriptedClock : public TickClock {
 public:
  explicit ScriptedClock(std::vector<std::uint32_t> readings) : readings_(std::move(readings)) {}
  std::uint32_t Ticks() override {
    const std::uint32_t value = readings_.at(next_);
    if (next_ + 1 < readings_.size()) ++next_;
    return value;
  }
  void Sleep(std::uint32_t ms) override { slept += ms; }
  std::uint32_t slept = 0;

 private:
  std::vector<std::uint32_t> readings_;
  std::size_t next_ = 0;
};

struct PauseCase {
  const char* what;
  std::int32_t ms;
  std::vector<std::uint32_t> readings;
  int expectedRounds;
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.what; }

class PauseTest : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseTest, RunsRoundsUntilStrictlyMoreThanMsHavePassed) {
  const PauseCase& c = GetParam();
  ScriptedClock clock(c.readings);
  testing::FakeWindow window;
  Pause(c.ms, clock, window);
  EXPECT_EQ(window.pendingEventRounds, c.expectedRounds) << c.what;
  EXPECT_EQ(clock.slept, static_cast<std::uint32_t>(c.expectedRounds)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PauseTest,
    ::testing::Values(
        PauseCase{"one round even when time has already passed", 1, {100, 200}, 1},
        PauseCase{"zero ms still runs one round", 0, {100, 100, 101}, 2},
        PauseCase{"an elapsed time equal to ms is not enough", 1, {100, 101, 101, 102}, 3},
        PauseCase{"the tick count wraps around", 5, {0xFFFFFFFEu, 0xFFFFFFFFu, 2u, 4u}, 3},
        PauseCase{"a negative ms ends after one round", -3, {7, 7}, 1}));

}  // namespace
}  // namespace zumie
