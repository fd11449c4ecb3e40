#pragma once

#include <filesystem>
#include <string_view>

#include "common/text.h"
#include "common/tick_clock.h"
#include "common/window_interface.h"
#include "retrieval/downloader.h"
#include "retrieval/page_converter.h"

namespace zumie {

// Text of the error page shown when the server could not be reached.
inline constexpr std::u32string_view kServerNotFoundMarker =
    U"サーバーが見つからないか、DNS エラーです。<BR>Internet Explor";

// The platform services of a fetch and the state of the restarts under way.
struct Retrieval {
  Downloader& downloader;
  PageConverter& converter;
  // Where the private download folder of each fetch is made.
  std::filesystem::path temporaryRoot;
  // How many nested restarts of the action one user action may set off.
  int maxRestarts = 3;

  // Restarts currently nested around the fetch under way.
  int nestedRestarts = 0;
  // Whether the last fetch that ended got a page, its own or through its restarts.
  bool lastFetchObtainedPage = false;
};

struct FetchedPage {
  Text text;
  // False when no page could be had at all, not even by a restart.
  bool obtained = false;
};

// Downloads the page into a private temporary file and writes the outcome into the state panel.
void DownloadToFile(const Text& address, const std::filesystem::path& file, Retrieval& retrieval,
                    WindowInterface& window);

// Turns a month page address into the page text. When no file arrived it runs the get-comments
// action again (up to the restart bound) and returns an empty text. Warns when the page is a
// server-not-found page. The temporary file is gone on every way out. Errors of the re-encoding
// and of the deletion propagate.
FetchedPage FetchMonthPage(const Text& address, Retrieval& retrieval, WindowInterface& window,
                           TickClock& clock);

}  // namespace zumie
