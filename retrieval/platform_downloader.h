#pragma once

// The downloader of the platform the program is built for.
#ifdef _WIN32
#include "retrieval/winhttp_downloader.h"
namespace zumie {
using PlatformDownloader = WinHttpDownloader;
}  // namespace zumie
#else
#include "retrieval/curl_downloader.h"
namespace zumie {
using PlatformDownloader = CurlDownloader;
}  // namespace zumie
#endif
