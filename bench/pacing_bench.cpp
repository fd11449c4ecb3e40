// The pacing of a page read: N × Pause(1) on the real tick clock, in wall-clock time, against its
// floor of 2 ms each (a Pause(1) ends once the tick count has moved on by 2). A plain program,
// with no benchmark library, so that the Windows build runs it under Wine as well.
//   pacing_bench [PAUSES [ROUNDS]]   (300 pauses, the lines of a month page; 5 rounds)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/event_pump.h"
#include "common/pause.h"
#include "platform/steady_tick_clock.h"

namespace {

constexpr double kFloorMsPerPause = 2.0;

class NoEvents final : public zumie::EventPump {
 public:
  void ProcessPendingEvents() override {}
};

int Argument(int argc, char** argv, int index, int fallback) {
  return argc > index ? std::max(1, std::atoi(argv[index])) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int pauses = Argument(argc, argv, 1, 300);
  const int rounds = Argument(argc, argv, 2, 5);
  zumie::SteadyTickClock clock;
  NoEvents events;
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < pauses; ++i) zumie::Pause(1, clock, events);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ratios.push_back(ms / (pauses * kFloorMsPerPause));
    std::printf("%d x Pause(1): %8.1f ms, %.3f ms each, %.3f x the floor\n", pauses, ms,
                ms / pauses, ratios.back());
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("median: %.3f x the floor of %.0f ms a pause\n", ratios[ratios.size() / 2],
              kFloorMsPerPause);
  return 0;
}
