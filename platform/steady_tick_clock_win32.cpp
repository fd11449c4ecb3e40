#include <windows.h>
// After windows.h: timeBeginPeriod, which WIN32_LEAN_AND_MEAN leaves out.
#include <timeapi.h>

#include <cstdint>
#include <system_error>

#include "platform/steady_tick_clock.h"
#include "platform/win32_error.h"

// MinGW's headers lack it; Windows 10 1803 and later know it.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace zumie {
namespace {

constexpr std::int64_t kUnitsPerSecond = 10'000'000;  // a timer's unit is 100 ns
constexpr std::int64_t kUnitsPerMillisecond = 10'000;

// The performance counter in 100 ns units. GetTickCount moves in steps of the system timer,
// 15.6 ms on a stock system, too coarse for waits of 1 ms.
std::int64_t Now() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return count.QuadPart / frequency * kUnitsPerSecond +
         count.QuadPart % frequency * kUnitsPerSecond / frequency;
}

// This thread's timer. A high-resolution one wakes within a fraction of a millisecond; where the
// system refuses one, a plain timer wakes on the system timer, which is held at 1 ms from the
// first wait to the thread's end: a change of it may wait for the old period's next tick, so
// setting it around each wait of 1 ms could cost up to 15.6 ms a wait.
class WakeTimer {
 public:
  WakeTimer() {
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS);
    if (timer_ == nullptr) {
      timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
      periodSet_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    }
    if (timer_ == nullptr) {
      throw std::system_error(Win32ErrorCode(GetLastError()), "CreateWaitableTimerExW");
    }
  }
  ~WakeTimer() {
    if (periodSet_) timeEndPeriod(1);
    CloseHandle(timer_);
  }
  WakeTimer(const WakeTimer&) = delete;
  WakeTimer& operator=(const WakeTimer&) = delete;

  void Wait(std::int64_t units) {
    LARGE_INTEGER due;
    due.QuadPart = -units;  // negative: relative to now
    if (!SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) ||
        WaitForSingleObject(timer_, INFINITE) != WAIT_OBJECT_0) {
      throw std::system_error(Win32ErrorCode(GetLastError()), "waitable timer");
    }
  }

 private:
  HANDLE timer_ = nullptr;
  bool periodSet_ = false;
};

}  // namespace

std::uint32_t SteadyTickClock::Ticks() {
  return static_cast<std::uint32_t>(Now() / kUnitsPerMillisecond);
}

void SteadyTickClock::Sleep(std::uint32_t ms) {
  // Waits for a tick rather than for a length of time, so that a late wake-up is not carried into
  // the tick counts that follow.
  thread_local WakeTimer timer;
  const std::int64_t tick = Now() / kUnitsPerMillisecond * kUnitsPerMillisecond;
  const std::int64_t until = tick + std::int64_t{ms} * kUnitsPerMillisecond;
  for (std::int64_t left = until - Now(); left > 0; left = until - Now()) timer.Wait(left);
}

}  // namespace zumie
