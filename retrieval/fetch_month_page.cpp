#include "retrieval/fetch_month_page.h"

#include <optional>

#include "common/state_texts.h"
#include "retrieval/read_whole_file.h"
#include "retrieval/temporary_page_file.h"

namespace zumie {
namespace {

constexpr char32_t kServerNotFoundMessage[] =
    U"サーバーが見つからないか、DNS エラーです。\r\n"
    U"ファイアーウォール等は通すように設定してください。";

// Counts one nested restart for as long as it runs, however it ends.
class RestartScope {
 public:
  explicit RestartScope(int& nested) : nested_(nested) { ++nested_; }
  ~RestartScope() { --nested_; }
  RestartScope(const RestartScope&) = delete;
  RestartScope& operator=(const RestartScope&) = delete;

 private:
  int& nested_;
};

}  // namespace

void DownloadToFile(const Text& address, const std::filesystem::path& file, Retrieval& retrieval,
                    WindowInterface& window) {
  const bool succeeded = retrieval.downloader.Download(ToUtf8(address), file);
  window.ProcessPendingEvents();
  window.SetStatePanel(succeeded ? kFetchSucceededText : kFetchFailedText);
}

FetchedPage FetchMonthPage(const Text& address, Retrieval& retrieval, WindowInterface& window,
                           TickClock& clock) {
  TemporaryPageFile page(retrieval.temporaryRoot);
  DownloadToFile(address, page.Path(), retrieval, window);

  // Whether anything follows the download depends on the file alone, not on the download's result.
  if (!page.Exists()) {
    retrieval.lastFetchObtainedPage = false;
    if (retrieval.nestedRestarts >= retrieval.maxRestarts) return {Text{}, false};
    const RestartScope restart(retrieval.nestedRestarts);
    window.RunGetComments();
    // The nested action's fetch has set the flag if it got a page.
    return {Text{}, retrieval.lastFetchObtainedPage};
  }

  retrieval.converter.ConvertPageCharset(page.Path(), page.Path());
  Text text = ReadWholeFile(page.Path(), clock, window);
  window.ProcessPendingEvents();
  page.Delete();

  if (text.find(kServerNotFoundMarker) != Text::npos) {
    window.SetStatePanel(kFetchFailedText);
    window.ShowMessage(kServerNotFoundMessage, MessageIcon::None, std::nullopt);
  }
  retrieval.lastFetchObtainedPage = true;
  return {std::move(text), true};
}

}  // namespace zumie
