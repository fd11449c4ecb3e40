/*
 * Fetches one month page: the download feeds its bytes to a decoder, which passes text on to the
 * caller's sink while the transfer runs. The outcome goes into the state panel, and a page that
 * succeeded is then finished and its reading paced.
 */
#include "retrieval/fetch_month_page.h"

#include "common/state_texts.h"
#include "retrieval/read_whole_file.h"

namespace zumie {
namespace {

// Downloads the page into the decoder and writes the outcome into the state panel.
DownloadResult DownloadPage(const Text& address, PageDecoder& decoder, FetchServices& services,
                            StatePanel& state, EventPump& events) {
  DownloadResult result = services.downloader.Download(ToUtf8(address), decoder);
  events.ProcessPendingEvents();
  state.SetStatePanel(result.succeeded ? kFetchSucceededText : kFetchFailedText);
  return result;
}

}  // namespace

FetchedPage FetchMonthPage(const Text& address, PageTextSink& text, FetchServices& services,
                           StatePanel& state, EventPump& events, TickClock& clock) {
  PageDecoder decoder(text);
  FetchedPage fetched;
  fetched.download = DownloadPage(address, decoder, services, state, events);
  if (!fetched.download.succeeded) return fetched;

  // Finish decodes the bytes held back for a code that might run on, so the last text reaches the
  // sink here.
  const PageDecoding page = decoder.Finish();
  ReadWholeFile(page, clock, events);
  events.ProcessPendingEvents();

  fetched.arrived = true;
  fetched.serverNotFound = page.serverNotFound;
  fetched.reading = page.reading;
  return fetched;
}

}  // namespace zumie
