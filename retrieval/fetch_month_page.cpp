/*
 * Fetches one month page: the body streams through a PageDecoder into the text sink, the
 * download's outcome is shown, and only a newly sent page is finished, paced and reported as
 * arrived.
 */
#include "retrieval/fetch_month_page.h"

#include "retrieval/read_whole_file.h"

namespace zumie {
namespace {

// Downloads the page into the decoder and tells how it went.
DownloadResult DownloadPage(const Text& address, const Validators& stored, PageDecoder& decoder,
                            Downloader& downloader, MonthProgress& progress, EventPump& events) {
  // Without validators the request carries no condition, so the whole page is asked for.
  DownloadResult result = stored.Empty()
                              ? downloader.Download(ToUtf8(address), decoder)
                              : downloader.DownloadIfChanged(ToUtf8(address), stored, decoder);
  events.ProcessPendingEvents();
  progress.ShowMonthState(result.succeeded ? MonthState::Fetched : MonthState::Failed);
  return result;
}

}  // namespace

FetchedPage FetchMonthPage(const Text& address, PageTextSink& text, Downloader& downloader,
                           MonthProgress& progress, EventPump& events, TickClock& clock,
                           const Validators& stored) {
  PageDecoder decoder(text);
  FetchedPage fetched;
  fetched.download = DownloadPage(address, stored, decoder, downloader, progress, events);
  // An unchanged page sent no body: there are no lines to read.
  if (!fetched.download.succeeded || fetched.download.notModified) return fetched;

  // Finish decodes the bytes the decoder still holds back and hands on the last text, so it must
  // run before the result is used.
  const PageDecoding page = decoder.Finish();
  ReadWholeFile(page, clock, events);
  events.ProcessPendingEvents();

  fetched.arrived = true;
  fetched.serverNotFound = page.serverNotFound;
  fetched.reading = page.reading;
  return fetched;
}

}  // namespace zumie
