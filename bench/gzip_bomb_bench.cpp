// zumie-rank against a gzip body of 1 MB that inflates to 1 GiB: how long the real program takes
// until it stops at the page limit, and its peak memory. The program runs in a child process, so
// that its peak resident size is its own and not the server's.

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "loopback/loopback_server.h"
#include "tests/support/files.h"

namespace zumie::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kPageName[] = "zumie200512.html";

struct ChildRun {
  int status;
  double seconds;
  double peakMegabytes;
};

// Runs zumie-rank for 2005/12 from the CGI, with its errors and output thrown away.
ChildRun RunRankOnce(const std::string& cgi, const std::string& tmpdir) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("TMPDIR", tmpdir.c_str(), 1);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(120);
    execl(ZUMIE_RANK_PROGRAM, ZUMIE_RANK_PROGRAM, "--url", cgi.c_str(), "--month", "2005/12",
          static_cast<char*>(nullptr));
    _exit(121);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // ru_maxrss is in kilobytes on Linux.
  return {status, seconds, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

void RankAgainstAGzipBomb(benchmark::State& state) {
  testing::ScopedTempDir scratch;
  loopback::LoopbackServer server(scratch.Path());
  server.RespondGzipBomb(loopback::LoopbackServer::PagePath(kPageName), std::uint64_t{1} << 30);
  double peak = 0;
  for (auto _ : state) {
    const ChildRun run = RunRankOnce(server.CgiAddress(), scratch.Path().string());
    // Status 1: the month failed, as it must.
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 1) {
      state.SkipWithError("zumie-rank did not fail the month");
      break;
    }
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakMegabytes);
  }
  state.counters["peak_rss_MB"] = peak;
}
BENCHMARK(RankAgainstAGzipBomb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace zumie::bench

BENCHMARK_MAIN();
