#pragma once

#include "common/event_pump.h"
#include "common/month_state.h"
#include "common/page_text_sink.h"
#include "common/text.h"
#include "common/tick_clock.h"
#include "retrieval/downloader.h"
#include "retrieval/page_decoder.h"

namespace zumie {

// What one fetch of a month page came to.
struct FetchedPage {
  // Whether the whole page arrived. When it did not, the text handed on so far is no page. An
  // unchanged page (download.notModified) did not arrive: the stored copy holds it.
  bool arrived = false;
  // How the download ended.
  DownloadResult download;
  // Whether the page holds the error text of a server that could not be reached.
  bool serverNotFound = false;
  // How the page's bytes were read, when it arrived.
  PageReading reading;
};

// Downloads a month page and hands its text to `text` as it is decoded (DownloadPage), tells the
// download's outcome (Fetched or Failed), then paces the reading of its lines (ReadWholeFile).
// Only a download that succeeded gives a page: a failed one may have handed on the text of part of
// a body, which the caller drops. With the validators of a stored copy, the page is asked for only
// if it has changed since; an unchanged one (download.notModified) brings no page and nothing to
// read.
FetchedPage FetchMonthPage(const Text& address, PageTextSink& text, Downloader& downloader,
                           MonthProgress& progress, EventPump& events, TickClock& clock,
                           const Validators& stored = {});

}  // namespace zumie
