#include "retrieval/fetch_month_page.h"

#include "common/state_texts.h"
#include "retrieval/read_whole_file.h"
#include "retrieval/temporary_page_file.h"

namespace zumie {
namespace {

// Downloads the page into the file and writes the outcome into the state panel.
DownloadResult DownloadToFile(const Text& address, const std::filesystem::path& file,
                              FetchServices& services, StatePanel& state, EventPump& events) {
  DownloadResult result = services.downloader.Download(ToUtf8(address), file);
  events.ProcessPendingEvents();
  state.SetStatePanel(result.succeeded ? kFetchSucceededText : kFetchFailedText);
  return result;
}

}  // namespace

FetchedPage FetchMonthPage(const Text& address, FetchServices& services, StatePanel& state,
                           EventPump& events, TickClock& clock) {
  TemporaryPageFile page(services.temporaryRoot);
  FetchedPage fetched;
  fetched.download = DownloadToFile(address, page.Path(), services, state, events);

  // Whether anything follows the download depends on the file alone, not on the download's result.
  if (!page.Exists()) return fetched;

  services.converter.ConvertPageCharset(page.Path(), page.Path());
  fetched.text = ReadWholeFile(page.Path(), clock, events);
  events.ProcessPendingEvents();
  page.Delete();

  fetched.arrived = true;
  const std::u16string marker(kServerNotFoundMarker.begin(), kServerNotFoundMarker.end());
  fetched.serverNotFound = fetched.text.find(marker) != std::u16string::npos;
  return fetched;
}

}  // namespace zumie
