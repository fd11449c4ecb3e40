#include "retrieval/fetch_month_page.h"

#include "retrieval/read_whole_file.h"

namespace zumie {
namespace {

// Downloads the page into the decoder and tells how it went.
DownloadResult DownloadPage(const Text& address, PageDecoder& decoder, FetchServices& services,
                            MonthProgress& progress, EventPump& events) {
  DownloadResult result = services.downloader.Download(ToUtf8(address), decoder);
  events.ProcessPendingEvents();
  progress.ShowMonthState(result.succeeded ? MonthState::Fetched : MonthState::Failed);
  return result;
}

}  // namespace

FetchedPage FetchMonthPage(const Text& address, PageTextSink& text, FetchServices& services,
                           MonthProgress& progress, EventPump& events, TickClock& clock) {
  PageDecoder decoder(text);
  FetchedPage fetched;
  fetched.download = DownloadPage(address, decoder, services, progress, events);
  if (!fetched.download.succeeded) return fetched;

  const PageDecoding page = decoder.Finish();
  ReadWholeFile(page, clock, events);
  events.ProcessPendingEvents();

  fetched.arrived = true;
  fetched.serverNotFound = page.serverNotFound;
  fetched.reading = page.reading;
  return fetched;
}

}  // namespace zumie
