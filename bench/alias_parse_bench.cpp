// The alias file's read: one line of N names (a group of every spelling a crowded diary has),
// against the floor of its reading, the line's bytes decoded to text. The read should stay a small
// multiple of the floor at every N: linear, as the floor is.
#include <benchmark/benchmark.h>

#include <string>

#include "aliases/alias_set.h"
#include "common/text.h"

namespace zumie::bench {
namespace {

// "ken = name0, name1, ..." with N names after the shown one.
std::string OneLine(int names) {
  std::string line = "ken = ";
  for (int i = 0; i < names; ++i) line += (i > 0 ? ", " : "") + ("名前" + std::to_string(i));
  return line + "\n";
}

void BM_ReadOneLine(benchmark::State& state) {
  const std::string file = OneLine(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(AliasSet::Read(file));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadOneLine)->Arg(800)->Arg(8000)->Arg(80000)->Complexity();

void BM_DecodeOnly(benchmark::State& state) {
  const std::string file = OneLine(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(FromUtf8(file));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DecodeOnly)->Arg(800)->Arg(8000)->Arg(80000)->Complexity();

}  // namespace
}  // namespace zumie::bench

BENCHMARK_MAIN();
