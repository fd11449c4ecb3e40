// CSV formatting of the table: FormatCsvLine over every used slot, and CsvLines, at 10,000 and
// 100,000 slots; one name in four holds a comma or double quotes and has to be quoted.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "common/text.h"
#include "export/csv_lines.h"
#include "tally/commenter_table.h"

namespace zumie::bench {
namespace {

// A table of `count` commenters with counts of 1 to 5.
CommenterTable FilledTable(int count) {
  CommenterTable table;
  for (int i = 0; i < count; ++i) {
    Text name = U"コメント者" + DecimalText(i);
    if (i % 8 == 3) name += U", 二号";
    if (i % 8 == 7) name = U"\"" + name + U"\"";
    table.AddComments(name, i % 5 + 1, U"2005/12");
  }
  return table;
}

void FormatEveryLine(benchmark::State& state) {
  const CommenterTable table = FilledTable(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::size_t characters = 0;
    for (std::int32_t i = 0; i < table.EntryCount(); ++i) {
      const Text line = FormatCsvLine(table, i);
      characters += line.size();
      benchmark::DoNotOptimize(line.data());
    }
    benchmark::DoNotOptimize(characters);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FormatEveryLine)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void AllCsvLines(benchmark::State& state) {
  const CommenterTable table = FilledTable(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::vector<Text> lines = CsvLines(table, table.EntryCount());
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AllCsvLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumie::bench

BENCHMARK_MAIN();
