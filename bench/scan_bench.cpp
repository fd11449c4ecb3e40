// Scan speed on a typical month page and on adversarial ones of the same size (in EUC-JP), as MB
// of the page as downloaded per second and as seconds per MB; and the floor, one plain pass that
// finds every occurrence of the month text.
#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "bench/page_generator.h"
#include "common/charset.h"
#include "tally/scan_page.h"

namespace zumie::bench {
namespace {

constexpr std::u32string_view kMonth = U"2005/12";

// A generated page, its text as read and its size in EUC-JP.
struct Page {
  std::u16string text;
  double megabytes;
};

Page Prepared(const Text& page) {
  return {AsPageText(page), static_cast<double>(EncodeText(page, Charset::EucJpMs).size()) / 1e6};
}

const Page& Typical() {
  static const Page page = Prepared(TypicalMonthPage(2000, 20, 3000));
  return page;
}

struct Shape {
  const char* label;
  Text (*make)(std::size_t bytes);
};
constexpr std::array<Shape, 5> kShapes = {{
    {"month text on every line, no marker", MonthTextOnEveryLine},
    {"markers on every line, month text on every 50th", MarkersWithFewMonthTexts},
    {"a new commenter on every line", NewCommenterOnEveryLine},
    {"a 100-character name on every line", LongNameOnEveryLine},
    {"near misses of month text and marker", NearMissesOnEveryLine},
}};

const Page& Adversarial(std::size_t shape) {
  static std::array<std::optional<Page>, kShapes.size()> pages;
  const auto typicalBytes = static_cast<std::size_t>(Typical().megabytes * 1e6);
  if (!pages[shape]) pages[shape] = Prepared(kShapes[shape].make(typicalBytes));
  return *pages[shape];
}

void ReportSize(benchmark::State& state, const Page& page) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.megabytes * 1e6));
  state.counters["page_MB"] = page.megabytes;
  state.counters["s_per_MB"] = benchmark::Counter(
      page.megabytes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One scan into a table fresh from a reset; the reset, which frees the last scan's names, is not
// timed.
void Scan(benchmark::State& state, const Page& page, RankingMode mode) {
  CommenterTable table;
  for (auto _ : state) {
    state.PauseTiming();
    table.ResetCommenterTable();
    state.ResumeTiming();
    ScanPage(page.text, kMonth, mode, table);
    benchmark::DoNotOptimize(table.EntryCount());
  }
  state.counters["names"] = table.EntryCount();
  ReportSize(state, page);
}

// Arg: the ranking mode.
void ScanTypical(benchmark::State& state) {
  Scan(state, Typical(), static_cast<RankingMode>(state.range(0)));
}
BENCHMARK(ScanTypical)
    ->Arg(static_cast<int>(RankingMode::CommentRanking))
    ->Arg(static_cast<int>(RankingMode::FirstCommentRanking))
    ->Unit(benchmark::kMillisecond);

// Args: the page's shape, the ranking mode.
void ScanAdversarial(benchmark::State& state) {
  const auto shape = static_cast<std::size_t>(state.range(0));
  state.SetLabel(kShapes[shape].label);
  Scan(state, Adversarial(shape), static_cast<RankingMode>(state.range(1)));
}
BENCHMARK(ScanAdversarial)
    ->ArgsProduct({{0, 1, 2, 3, 4},
                   {static_cast<int>(RankingMode::CommentRanking),
                    static_cast<int>(RankingMode::FirstCommentRanking)}})
    ->Unit(benchmark::kMillisecond);

// The floor: one plain pass that finds every occurrence of the month text.
void FindMonthOccurrences(benchmark::State& state) {
  const Page& page = Typical();
  const std::u16string month(kMonth.begin(), kMonth.end());
  for (auto _ : state) {
    std::size_t found = 0;
    for (auto p = page.text.find(month); p != std::u16string::npos;
         p = page.text.find(month, p + month.size())) {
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
