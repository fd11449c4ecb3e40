#pragma once

#include <string>

#include "common/event_pump.h"
#include "common/state_panel.h"
#include "common/text.h"
#include "common/tick_clock.h"
#include "retrieval/downloader.h"
#include "retrieval/page_decoder.h"

namespace zumie {

// The platform services of a fetch.
struct FetchServices {
  Downloader& downloader;
};

// What one fetch of a month page came to.
struct FetchedPage {
  // Whether the whole page arrived. When it did not, the text is empty.
  bool arrived = false;
  // The page text, one char16_t for each character (see PageText).
  std::u16string text;
  // How the download ended.
  DownloadResult download;
  // Whether the page holds the error text of a server that could not be reached.
  bool serverNotFound = false;
  // How the page's bytes were read, when it arrived.
  PageReading reading;
};

// Downloads a month page straight into its page text (DownloadPage), writes the download's outcome
// into the state panel, then paces the reading of its lines (ReadWholeFile). Only a download that
// succeeded gives a page: a failed one may have delivered part of a body, which is dropped.
FetchedPage FetchMonthPage(const Text& address, FetchServices& services, StatePanel& state,
                           EventPump& events, TickClock& clock);

}  // namespace zumie
