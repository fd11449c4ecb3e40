// The commenter table: one comment of a name already in the table (CountComment, as the scan
// counts a name) at 1,000 to 100,000 distinct names, and the growth of a reset table to N distinct
// names.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tally/commenter_table.h"

namespace zumie::bench {
namespace {

constexpr std::u32string_view kMonth = U"2005/12";

// Names as commenters write them: kana, a few characters long, unique per index.
std::vector<std::u16string> DistinctNames(int count) {
  static const std::u16string kKana =
      u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも";
  std::vector<std::u16string> names;
  names.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::u16string name;
    int rest = i;
    do {
      name += kKana[static_cast<std::size_t>(rest) % kKana.size()];
      rest /= static_cast<int>(kKana.size());
    } while (rest > 0);
    names.push_back(name + u"さん");
  }
  return names;
}

// Records a comment of each name once, in the given order.
void RecordAll(CommenterTable& table, const std::vector<std::u16string>& names) {
  for (const std::u16string& name : names) table.CountComment(name, kMonth);
}

// Arg: distinct names in the table. Each iteration counts one comment of a name picked at random.
void LookupAndRecord(benchmark::State& state) {
  const std::vector<std::u16string> names = DistinctNames(static_cast<int>(state.range(0)));
  CommenterTable table;
  RecordAll(table, names);
  std::vector<const std::u16string*> order;
  std::uint32_t seed = 2005;
  for (int i = 0; i < (1 << 16); ++i) {
    seed = seed * 1664525u + 1013904223u;
    order.push_back(&names[seed % names.size()]);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const std::u16string& name = *order[next];
    next = (next + 1) & (order.size() - 1);
    table.CountComment(name, kMonth);
    benchmark::DoNotOptimize(table);
  }
  state.counters["names"] = static_cast<double>(names.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LookupAndRecord)->Arg(1000)->Arg(10000)->Arg(100000);

// Arg: distinct names recorded into a table fresh from a reset; the reset is not timed.
void GrowFromReset(benchmark::State& state) {
  const std::vector<std::u16string> names = DistinctNames(static_cast<int>(state.range(0)));
  CommenterTable table;
  for (auto _ : state) {
    state.PauseTiming();
    table.ResetCommenterTable();
    state.ResumeTiming();
    RecordAll(table, names);
    benchmark::DoNotOptimize(table.EntryCount());
  }
  state.counters["names"] = static_cast<double>(names.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(GrowFromReset)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumie::bench

BENCHMARK_MAIN();
