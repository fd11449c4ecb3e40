// The scan's hand-made parts against the plain standard forms doing the same job, in one run:
// the word-at-a-time searches against std::u16string_view::find and rfind, and the commenter
// table against a std::unordered_map index over the same slots. Each benchmark's second argument
// picks the form: 0 the hand-made one, 1 the plain one.
#include <benchmark/benchmark.h>

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/page_generator.h"
#include "tally/scan_page.h"
#include "tally/text_search.h"

namespace zumie::bench {
namespace {

constexpr std::u16string_view kMonth = u"2005/12";
constexpr std::u32string_view kMonth32 = U"2005/12";
constexpr std::u16string_view kMarker = u"<LI>";
constexpr std::size_t kTypicalBytes = 3'040'000;

enum class Form { HandMade, Plain };

struct Shape {
  const char* label;
  Text (*make)();
};
constexpr std::array<Shape, 4> kShapes = {{
    {"typical page", [] { return TypicalMonthPage(2000, 20, 3000); }},
    {"month text on every line", [] { return MonthTextOnEveryLine(kTypicalBytes); }},
    {"near misses on every line", [] { return NearMissesOnEveryLine(kTypicalBytes); }},
    {"a new commenter on every line", [] { return NewCommenterOnEveryLine(kTypicalBytes); }},
}};

// A generated page, where its month texts begin, and the names the scan counts there.
struct Page {
  std::u16string text;
  std::vector<std::size_t> months;
  std::vector<std::u16string_view> names;
};

// The last marker in [from, to] by the plain form: rfind over the window's view.
std::size_t PlainMarkerBackwards(std::u16string_view text, std::size_t from, std::size_t to) {
  const std::size_t found = text.substr(from, to + kMarker.size() - from).rfind(kMarker);
  return found == std::u16string_view::npos ? found : from + found;
}

// The window in which the scan seeks the marker that starts the name before a month text at p:
// the kMaxNameLength + 1 characters before p and the marker's length. Empty when p is too early.
struct Window {
  std::size_t from;
  std::size_t to;
};
std::optional<Window> MarkerWindow(std::size_t p) {
  if (p + 1 < kMarker.size()) return std::nullopt;
  const std::size_t reach = kMaxNameLength + 1 + kMarker.size();
  return Window{p > reach ? p - reach : 0, p + 1 - kMarker.size()};
}

const Page& Prepared(std::size_t shape) {
  static std::array<std::optional<Page>, kShapes.size()> pages;
  if (pages[shape]) return *pages[shape];
  Page& page = pages[shape].emplace();
  page.text = AsPageText(kShapes[shape].make());
  const std::u16string_view text(page.text);
  for (std::size_t p = text.find(kMonth); p != std::u16string_view::npos;
       p = text.find(kMonth, p + kMonth.size())) {
    page.months.push_back(p);
    const std::optional<Window> window = MarkerWindow(p);
    if (!window) continue;
    const std::size_t marker = PlainMarkerBackwards(text, window->from, window->to);
    const std::size_t nameStart = marker + kMarker.size();
    if (marker == std::u16string_view::npos || p < nameStart + 2) continue;
    const std::u16string_view name = text.substr(nameStart, p - nameStart - 1);
    if (name.size() > kMaxNameLength || name.find(kMonth) != std::u16string_view::npos) continue;
    page.names.push_back(name);
  }
  return page;
}

void Label(benchmark::State& state, std::size_t shape, Form form) {
  state.SetLabel(std::string(kShapes[shape].label) +
                 (form == Form::HandMade ? ", hand-made" : ", plain"));
}

// Every occurrence of the month text on the page, from the start to the end.
void MonthSearch(benchmark::State& state) {
  const auto shape = static_cast<std::size_t>(state.range(0));
  const auto form = static_cast<Form>(state.range(1));
  const std::u16string_view text(Prepared(shape).text);
  std::size_t found = 0;
  for (auto _ : state) {
    found = 0;
    if (form == Form::HandMade) {
      for (std::size_t p = FindForwards(text, kMonth, 0); p != std::u16string_view::npos;
           p = FindForwards(text, kMonth, p + kMonth.size())) {
        ++found;
      }
    } else {
      for (std::size_t p = text.find(kMonth); p != std::u16string_view::npos;
           p = text.find(kMonth, p + kMonth.size())) {
        ++found;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  if (found != Prepared(shape).months.size()) state.SkipWithError("the forms disagree");
  state.counters["found"] = static_cast<double>(found);
  Label(state, shape, form);
}

// The comment marker sought backwards in the window before every month text.
void MarkerSearch(benchmark::State& state) {
  const auto shape = static_cast<std::size_t>(state.range(0));
  const auto form = static_cast<Form>(state.range(1));
  const Page& page = Prepared(shape);
  const std::u16string_view text(page.text);
  std::size_t sum = 0;
  for (auto _ : state) {
    sum = 0;
    for (const std::size_t p : page.months) {
      const std::optional<Window> window = MarkerWindow(p);
      if (!window) continue;
      sum += form == Form::HandMade ? FindMarkerBackwards(text, kMarker, window->from, window->to)
                                    : PlainMarkerBackwards(text, window->from, window->to);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["windows"] = static_cast<double>(page.months.size());
  Label(state, shape, form);
}

// The commenter table's job done with std::unordered_map: slots in the order names are first seen,
// each with its count and last month, the names kept as char32_t as the table keeps them.
class PlainTable {
 public:
  void Reset() {
    index_.clear();
    slots_.clear();
    names_.clear();
    months_.clear();
  }

  void CountComment(std::u16string_view name, std::u32string_view monthText) {
    wide_.assign(name.begin(), name.end());
    auto found = index_.find(wide_);
    if (found == index_.end()) {
      const std::u32string& stored = names_.emplace_back(wide_);
      found = index_.emplace(stored, static_cast<std::int32_t>(slots_.size())).first;
      slots_.push_back(Slot{stored, 0, 0});
    }
    if (months_.empty() || months_.back() != monthText) months_.emplace_back(monthText);
    Slot& slot = slots_[static_cast<std::size_t>(found->second)];
    ++slot.count;
    slot.month = static_cast<std::int32_t>(months_.size()) - 1;
  }

  std::size_t EntryCount() const { return slots_.size(); }

 private:
  struct Slot {
    std::u32string_view name;
    std::int32_t count;
    std::int32_t month;
  };
  std::unordered_map<std::u32string_view, std::int32_t> index_;
  std::vector<Slot> slots_;
  std::deque<std::u32string> names_;  // a deque, so that the views of its strings stay valid
  std::deque<std::u32string> months_;
  std::u32string wide_;
};

// Every name the scan counts on the page, counted into a table fresh from a reset (not timed).
void CountNames(benchmark::State& state) {
  const auto shape = static_cast<std::size_t>(state.range(0));
  const auto form = static_cast<Form>(state.range(1));
  const Page& page = Prepared(shape);
  CommenterTable table;
  PlainTable plain;
  std::size_t entries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    table.ResetCommenterTable();
    plain.Reset();
    state.ResumeTiming();
    if (form == Form::HandMade) {
      for (const std::u16string_view name : page.names) table.CountComment(name, kMonth32);
      entries = static_cast<std::size_t>(table.EntryCount());
    } else {
      for (const std::u16string_view name : page.names) plain.CountComment(name, kMonth32);
      entries = plain.EntryCount();
    }
    benchmark::DoNotOptimize(entries);
  }
  state.counters["comments"] = static_cast<double>(page.names.size());
  state.counters["names"] = static_cast<double>(entries);
  Label(state, shape, form);
}

constexpr int kHandMade = static_cast<int>(Form::HandMade);
constexpr int kPlain = static_cast<int>(Form::Plain);

BENCHMARK(MonthSearch)
    ->ArgsProduct({{0, 1, 2, 3}, {kHandMade, kPlain}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MarkerSearch)
    ->ArgsProduct({{0, 1, 3}, {kHandMade, kPlain}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CountNames)->ArgsProduct({{0, 3}, {kHandMade, kPlain}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumie::bench

BENCHMARK_MAIN();
