#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/event_pump.h"
#include "common/state_panel.h"
#include "common/text.h"
#include "common/tick_clock.h"
#include "retrieval/downloader.h"
#include "retrieval/page_converter.h"

namespace zumie {

// Text of the error page shown when the server could not be reached.
inline constexpr std::u32string_view kServerNotFoundMarker =
    U"サーバーが見つからないか、DNS エラーです。<BR>Internet Explor";

// The platform services of a fetch.
struct FetchServices {
  Downloader& downloader;
  PageConverter& converter;
  // Where the private download folder of each fetch is made; empty for the system's temporary
  // folder.
  std::filesystem::path temporaryRoot;
};

// What one fetch of a month page came to.
struct FetchedPage {
  // Whether a file arrived and was read. When none did, the text is empty.
  bool arrived = false;
  // The page text, one char16_t for each character (see ReadWholeFile).
  std::u16string text;
  // How the download ended. A download that failed may still have left a file, which was read.
  DownloadResult download;
  // Whether the page holds the error text of a server that could not be reached.
  bool serverNotFound = false;
};

// Downloads a month page into a private temporary file, writes the download's outcome into the
// state panel, and reads the file into the page text. The temporary file is gone on every way out.
// Errors of the temporary folder, the re-encoding and the deletion propagate.
FetchedPage FetchMonthPage(const Text& address, FetchServices& services, StatePanel& state,
                           EventPump& events, TickClock& clock);

}  // namespace zumie
