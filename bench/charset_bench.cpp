// The page's character set passes, by the charset tables and by the C library's iconv they are
// generated from, on a typical page of about 12 MB (8,000 entries): the re-encoding from EUC-JP-MS
// to CP932 and the decoding of CP932, each alone, and the fetch's one pass that stands for both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "bench/page_generator.h"
#include "common/charset.h"
#include "platform/iconv_charset.h"
#include "retrieval/page_decoder.h"

namespace zumie::bench {
namespace {

const std::string& EucJpPage() {
  static const std::string page = EncodeText(TypicalMonthPage(8000, 20, 3000), Charset::EucJpMs);
  return page;
}

const std::string& Cp932Page() {
  static const std::string page = ConvertBytes(EucJpPage(), Charset::EucJpMs, Charset::Cp932);
  return page;
}

void Report(benchmark::State& state, const std::string& input) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  state.counters["page_MB"] = static_cast<double>(input.size()) / 1e6;
}

void ConvertByTables(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ConvertBytes(EucJpPage(), Charset::EucJpMs, Charset::Cp932));
  }
  Report(state, EucJpPage());
}

void ConvertByIconv(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(IconvConvertBytes(EucJpPage(), "EUC-JP-MS", "CP932"));
  }
  Report(state, EucJpPage());
}

void DecodeByTables(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DecodeBytes(Cp932Page(), Charset::Cp932));
  Report(state, Cp932Page());
}

void DecodeByIconv(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(IconvDecodeBytes(Cp932Page(), "CP932"));
  Report(state, Cp932Page());
}

// Decoding alone, into a buffer made once, without the page faults of a fresh text of four bytes
// a character; by the tables a character at a time, as a reader's own loop does.
void DecodeIntoBufferByTables(benchmark::State& state) {
  const std::string& page = Cp932Page();
  Text buffer(page.size(), U'\0');
  for (auto _ : state) {
    std::size_t used = 0;
    for (std::size_t at = 0; at < page.size();)
      buffer[used++] = DecodeNext(page, at, Charset::Cp932);
    benchmark::DoNotOptimize(buffer.data());
  }
  Report(state, page);
}

void DecodeIntoBufferByIconv(benchmark::State& state) {
  const std::string& page = Cp932Page();
  Text buffer(page.size(), U'\0');
  IconvConverter converter("WCHAR_T", "CP932");
  for (auto _ : state) {
    converter.Reset();
    const char* in = page.data();
    std::size_t inLeft = page.size();
    char* out = reinterpret_cast<char*>(buffer.data());
    std::size_t outLeft = buffer.size() * sizeof(char32_t);
    if (converter.Step(in, inLeft, out, outLeft) != 0) state.SkipWithError("iconv stopped");
    benchmark::DoNotOptimize(buffer.data());
  }
  Report(state, page);
}

// The fetch's one pass: the page's bytes in pieces of 512 KiB, as libcurl hands them over, straight
// to the page text with its lines split and the marker looked for.
void DecodePageInOnePass(benchmark::State& state) {
  const std::string& page = EucJpPage();
  for (auto _ : state) {
    PageDecoder decoder;
    decoder.Start("text/html; charset=EUC-JP");
    decoder.ExpectBytes(page.size());
    for (std::size_t at = 0; at < page.size(); at += std::size_t{512} << 10) {
      decoder.Receive(std::string_view(page).substr(at, std::size_t{512} << 10));
    }
    benchmark::DoNotOptimize(decoder.Finish().text.data());
  }
  Report(state, page);
}

// The two steps it stands for, without the files between them: EUC-JP-MS to CP932, then CP932
// decoded a character at a time into a buffer made once.
void ConvertThenDecodeIntoBuffer(benchmark::State& state) {
  const std::string& page = EucJpPage();
  std::u16string buffer(page.size(), u'\0');
  for (auto _ : state) {
    const std::string converted = ConvertBytes(page, Charset::EucJpMs, Charset::Cp932);
    std::size_t used = 0;
    for (std::size_t at = 0; at < converted.size();) {
      buffer[used++] = static_cast<char16_t>(DecodeNext(converted, at, Charset::Cp932));
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  Report(state, page);
}

// The fastest repetition besides the median: the machine may be shared with other work.
double Fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

BENCHMARK(ConvertByTables)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(ConvertByIconv)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(DecodeByTables)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(DecodeByIconv)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(DecodeIntoBufferByTables)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(DecodeIntoBufferByIconv)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(DecodePageInOnePass)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(ConvertThenDecodeIntoBuffer)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

}  // namespace
}  // namespace zumie::bench

BENCHMARK_MAIN();
