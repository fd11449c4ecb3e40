// Scan speed on a typical month page and on an adversarial one of the same size, reported as
// MB of the page as downloaded (EUC-JP) per second and as seconds per MB.
#include <benchmark/benchmark.h>

#include "bench/page_generator.h"
#include "common/charset.h"
#include "tally/scan_page.h"

namespace zumie::bench {
namespace {

const Text& Typical() {
  static const Text page = TypicalMonthPage(2000, 20, 3000);
  return page;
}

const Text& Adversarial() {
  static const Text page = MonthTextOnEveryLine(Typical().size());
  return page;
}

void ReportSize(benchmark::State& state, const Text& page) {
  const double megabytes = static_cast<double>(EncodeText(page, "EUC-JP-MS").size()) / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * megabytes * 1e6));
  state.counters["page_MB"] = megabytes;
  state.counters["s_per_MB"] = benchmark::Counter(
      megabytes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ScanTypical(benchmark::State& state) {
  const auto mode = static_cast<RankingMode>(state.range(0));
  for (auto _ : state) {
    CommenterTable table;
    TallyPage(Typical(), U"2005/12", mode, table);
    benchmark::DoNotOptimize(table.EntryCount());
  }
  ReportSize(state, Typical());
}
BENCHMARK(ScanTypical)
    ->Arg(static_cast<int>(RankingMode::CommentRanking))
    ->Arg(static_cast<int>(RankingMode::FirstCommentRanking))
    ->Unit(benchmark::kMillisecond);

void ScanAdversarial(benchmark::State& state) {
  const auto mode = static_cast<RankingMode>(state.range(0));
  for (auto _ : state) {
    CommenterTable table;
    TallyPage(Adversarial(), U"2005/12", mode, table);
    benchmark::DoNotOptimize(table.EntryCount());
  }
  ReportSize(state, Adversarial());
}
BENCHMARK(ScanAdversarial)
    ->Arg(static_cast<int>(RankingMode::CommentRanking))
    ->Arg(static_cast<int>(RankingMode::FirstCommentRanking))
    ->Unit(benchmark::kMillisecond);

// The floor: one plain pass that finds every occurrence of the month text.
void FindMonthOccurrences(benchmark::State& state) {
  const Text& page = Typical();
  for (auto _ : state) {
    std::size_t found = 0;
    for (auto p = page.find(U"2005/12"); p != Text::npos; p = page.find(U"2005/12", p + 7)) {
      ++found;
    }
    benchmark::DoNotOptimize(found);
  }
  ReportSize(state, page);
}
BENCHMARK(FindMonthOccurrences)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumie::bench

BENCHMARK_MAIN();
