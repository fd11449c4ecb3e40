#pragma once

#include <cstdint>

namespace zumie {

// The system's millisecond tick count and its sleep.
class TickClock {
 public:
  virtual ~TickClock() = default;
  // A millisecond count that wraps around at 2^32.
  virtual std::uint32_t Ticks() = 0;
  virtual void Sleep(std::uint32_t ms) = 0;
};

// Time that passes only by sleeping, and at once: waits cost no real time. For front ends that
// have no window to keep responsive.
class InstantTickClock final : public TickClock {
 public:
  std::uint32_t Ticks() override { return ticks_; }
  void Sleep(std::uint32_t ms) override { ticks_ += ms; }

 private:
  std::uint32_t ticks_ = 0;
};

}  // namespace zumie
