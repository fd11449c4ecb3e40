#pragma once

#include <chrono>
#include <cstdint>

namespace zumie {

// How long a download may take and how large the page may get before it is given up.
struct DownloadLimits {
  std::chrono::milliseconds connectTimeout{30'000};
  // A download slower than lowSpeedBytesPerSecond over the last lowSpeedTime is aborted.
  long lowSpeedBytesPerSecond = 1;
  std::chrono::seconds lowSpeedTime{60};
  long maxRedirects = 10;
  // The whole request, redirects included, is given up after this long.
  std::chrono::milliseconds totalTimeout{300'000};
  // The page may hold at most this many bytes, counted after any content encoding is undone.
  std::uint64_t maxPageBytes = std::uint64_t{64} << 20;
  // The headers of one response may hold at most this many bytes, as WinHTTP's own default.
  std::uint32_t maxHeaderBytes = std::uint32_t{64} << 10;
};

}  // namespace zumie
