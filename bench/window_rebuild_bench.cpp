// The ranking list's rebuild in the real window (offscreen), with the list sorted by count, as
// after a fetch: 1,000, 10,000 and 100,000 rows. Also the rebuild with the events that follow it
// (the freeze at the end of a month), and a header click (a re-sort), at those sizes. The goals at
// 100,000 rows: a rebuild within 50 ms, the freeze within 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>
#include <filesystem>

#include "app/window/form1.h"
#include "common/tick_clock.h"
#include "export/output_file.h"
#include "view/ranking_list.h"

namespace zumie::bench {
namespace {

// The rebuild needs no download; this stands in for the window's downloader.
class NoDownloader final : public Downloader {
 public:
  DownloadResult Download(const std::string&, BodySink&) override {
    return {false, "no download in this benchmark", true};
  }
};

// A shown window whose table holds `rows` commenters with counts from 1 to 2000.
class FilledWindow {
 public:
  explicit FilledWindow(int rows)
      : form_(table_, FrontEndServices{clock_, downloader_, files_}, Folders{},
              QStringLiteral("http://127.0.0.1/cgi-bin/zumie/zumie.cgi")) {
    for (int i = 0; i < rows; ++i) {
      const Text name = U"commenter" + DecimalText(i);
      const int count = 1 + (i * 7919) % 2000;
      table_.AddComments(name, count % 7 + 1, U"2005/12");
    }
    form_.show();
    form_.Controller().SetSortOrder(1);
    form_.Controller().SetSortKey(1);
    form_.Controller().SetSorted(true);
    Rebuild();
    QCoreApplication::processEvents();
  }

  Form1& Form() { return form_; }
  // The list rebuilt from the table, as at the end of every fetch.
  void Rebuild() { RefreshRankingList(table_, form_.Controller()); }

 private:
  CommenterTable table_;
  InstantTickClock clock_;
  NoDownloader downloader_;
  ReplacingFileOpener files_;
  Form1 form_;
};

void RebuildRankingList(benchmark::State& state) {
  FilledWindow window(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    window.Rebuild();
    benchmark::DoNotOptimize(window.Form().Controller().RowCount());
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(RebuildRankingList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The rebuild and then the events that follow it: the list's layout and paint.
void RebuildAndPaint(benchmark::State& state) {
  FilledWindow window(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    window.Rebuild();
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(RebuildAndPaint)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A click on the count header: the direction flips and the rows are sorted once.
void HeaderClickSort(benchmark::State& state) {
  FilledWindow window(static_cast<int>(state.range(0)));
  auto* header = window.Form().findChild<QTreeView*>(QStringLiteral("ListView1"))->header();
  for (auto _ : state) emit header->sectionClicked(1);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(HeaderClickSort)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumie::bench

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
