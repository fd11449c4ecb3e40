// The ranking list of the Win32 window (an owner-data list view), shown, with the list sorted by
// count as after a fetch: the rebuild of N rows, the freeze at the end of a month (the rebuild and
// the window's messages up to its repaint), and a click on the count header (a re-sort). The goals
// at 100,000 rows: a rebuild within 50 ms, the freeze within 100 ms. A plain program, with no
// benchmark library, so that the Windows build runs it under Wine (on an X display).
//   win32_list_bench [ROWS [ROUNDS]]   (100,000 rows; 7 rounds, median)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/win32/win32_form.h"
#include "common/tick_clock.h"
#include "export/output_file.h"
#include "view/ranking_list.h"

namespace {

// The list needs no download, no browser.
class NoDownloader final : public zumie::Downloader {
 public:
  zumie::DownloadResult Download(const std::string&, zumie::BodySink&) override {
    return {false, "no download in this benchmark", true};
  }
};
class NoBrowser final : public zumie::WebBrowser {
 public:
  void OpenPage(const std::wstring&) override {}
};

int Argument(int argc, char** argv, int index, int fallback) {
  return argc > index ? std::max(1, std::atoi(argv[index])) : fallback;
}

// The median time of `step`, in milliseconds, over the rounds.
double MedianMs(int rounds, const std::function<void()>& step) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    step();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = Argument(argc, argv, 1, 100000);
  const int rounds = Argument(argc, argv, 2, 7);
  zumie::CommenterTable table;
  zumie::InstantTickClock clock;
  NoDownloader downloader;
  zumie::ReplacingFileOpener files;
  NoBrowser browser;
  zumie::Win32Form form(table, zumie::FrontEndServices{clock, downloader, files}, zumie::Folders{},
                        browser, L"http://127.0.0.1/cgi-bin/zumie/zumie.cgi");
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  for (int i = 0; i < rows; ++i) {
    const zumie::Text name = U"commenter" + zumie::DecimalText(i);
    const int count = 1 + (i * 7919) % 2000 % 7;
    table.AddComments(name, count, U"2005/12");
  }
  zumie::WindowController& controller = form.Controller();
  controller.SetSortOrder(1);
  controller.SetSortKey(1);
  controller.SetSorted(true);
  const auto rebuild = [&] { zumie::RefreshRankingList(table, controller); };
  rebuild();
  controller.PumpAndCheckClosing();

  const double rebuildMs = MedianMs(rounds, rebuild);
  const double freezeMs = MedianMs(rounds, [&] {
    rebuild();
    UpdateWindow(form.Handle());
    controller.PumpAndCheckClosing();
  });
  const double headerMs = MedianMs(rounds, [&] { controller.ClickHeader(1); });
  std::printf("rows %d, %d rounds, median\n", rows, rounds);
  std::printf("rebuild           %8.2f ms   goal 50 ms    %s\n", rebuildMs,
              rebuildMs <= 50 ? "met" : "not met");
  std::printf("rebuild+messages  %8.2f ms   goal 100 ms   %s\n", freezeMs,
              freezeMs <= 100 ? "met" : "not met");
  std::printf("header click      %8.2f ms\n", headerMs);
  return 0;
}
