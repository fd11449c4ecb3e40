// A month page fetched from a loopback server with the real downloader, decoder and clock,
// against its floor: the pause of at least 2 ms by the tick count after every line, plus the
// download alone. Times are wall-clock; the counters give the floor and the ratio to it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "bench/page_generator.h"
#include "common/charset.h"
#include "common/event_pump.h"
#include "common/month_state.h"
#include "common/pause.h"
#include "loopback/loopback_server.h"
#include "platform/steady_tick_clock.h"
#include "retrieval/fetch_month_page.h"
#include "retrieval/http_downloader.h"
#include "tests/support/collected_text.h"
#include "tests/support/files.h"

namespace zumie::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kPageName[] = "zumie200512.html";
constexpr double kPauseFloorMsPerLine = 2.0;

// The lines the reader pauses after: each CR ends one, and a tail without line end is one more.
std::int64_t LineCount(const std::string& bytes) {
  const auto crs = std::count(bytes.begin(), bytes.end(), '\r');
  const bool tail = !bytes.empty() && bytes.back() != '\r' &&
                    !(bytes.back() == '\n' && bytes.size() > 1 && bytes[bytes.size() - 2] == '\r');
  return crs + (tail ? 1 : 0);
}

// A window that shows nothing: the fetch's states go nowhere and its events are none.
class IdleWindow final : public MonthProgress, public EventPump {
 public:
  void ShowMonthState(MonthState) override {}
  void ProcessPendingEvents() override {}
};

// Takes the body and keeps nothing: the download alone.
class DiscardingSink final : public BodySink {
 public:
  void Start(std::string_view) override {}
  void Receive(std::string_view) override {}
};

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Arg: diary entries on the page; each entry is 13 lines (ten comments).
void FetchMonthPageFromLoopback(benchmark::State& state) {
  const std::string bytes =
      EncodeText(TypicalMonthPage(static_cast<int>(state.range(0)), 10, 100), Charset::EucJpMs);
  const std::int64_t lines = LineCount(bytes);
  testing::ScopedTempDir scratch;
  loopback::LoopbackServer server(scratch.Path());
  server.RespondBody(loopback::LoopbackServer::PagePath(kPageName), bytes);
  const std::string address = server.PageAddress(kPageName);

  HttpDownloader downloader;
  SteadyTickClock clock;
  IdleWindow window;
  const Text addressText = FromUtf8(address);
  DiscardingSink discarding;

  double fetchMs = 0;
  double downloadMs = 0;
  for (auto _ : state) {
    // The download alone, on the same page, kept out of the fetch's time.
    const auto downloadStart = Clock::now();
    if (!downloader.Download(address, discarding).succeeded) state.SkipWithError("download failed");
    const double oneDownload = MillisecondsSince(downloadStart);

    const auto fetchStart = Clock::now();
    testing::CollectedText collected;
    FetchedPage page = FetchMonthPage(addressText, collected, downloader, window, window, clock);
    const double oneFetch = MillisecondsSince(fetchStart);
    benchmark::DoNotOptimize(collected.text.data());
    if (!page.arrived || collected.text.empty()) state.SkipWithError("no page");

    state.SetIterationTime(oneFetch / 1e3);
    fetchMs += oneFetch;
    downloadMs += oneDownload;
  }
  const double n = static_cast<double>(state.iterations());
  const double floorMs = kPauseFloorMsPerLine * static_cast<double>(lines);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["page_kB"] = static_cast<double>(bytes.size()) / 1e3;
  state.counters["fetch_ms"] = fetchMs / n;
  state.counters["pause_floor_ms"] = floorMs;
  state.counters["download_ms"] = downloadMs / n;
  state.counters["fetch_per_line_ms"] = fetchMs / n / static_cast<double>(lines);
  state.counters["ratio"] = (fetchMs / n) / (floorMs + downloadMs / n);
}
BENCHMARK(FetchMonthPageFromLoopback)
    ->Arg(25)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// One Pause(1) on the real clock, the wait that follows every line.
void PauseOneTick(benchmark::State& state) {
  SteadyTickClock clock;
  IdleWindow window;
  for (auto _ : state) Pause(1, clock, window);
}
BENCHMARK(PauseOneTick)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
}  // namespace zumie::bench

BENCHMARK_MAIN();
