#include "tests/support/download_faults.h"

#include <zlib.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "tests/support/files.h"

namespace zumie::testing {
namespace {

const std::string kPath = LoopbackServer::PagePath(kFaultPage);

// The first 900 bytes of the real page, with the whole page's length announced.
void CutOff(LoopbackServer& server) {
  const std::string page = SampleBytes(kFaultPage);
  server.RespondCutOff(kPath, page.substr(0, 900), page.size());
}

// How CutOff's failure is worded: the bytes announced that never came.
const char* CutOffCause() {
  static const std::string cause = "the connection ended with " +
                                   std::to_string(SampleBytes(kFaultPage).size() - 900) +
                                   " bytes remaining";
  return cause.c_str();
}

// The first 64 bytes of the real page, then nothing. libcurl samples the speed at each turn of the
// second, so the first span may be short: the fewer bytes it holds, the more surely the speed is
// under the bar at once and the download is given up after one second rather than two or three.
// WinHTTP's watch judges the whole span, which the 64 bytes keep under the bar too.
void Stall(LoopbackServer& server) {
  const std::string page = SampleBytes(kFaultPage);
  server.RespondStalled(kPath, page.substr(0, 64), page.size());
}

// The bytes compressed by zlib: with gzip's wrapper (windowBits 15 + 16) or zlib's (15).
std::string Compressed(std::string_view bytes, int windowBits) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("zlib cannot start deflating");
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("zlib cannot deflate the page");
  return out;
}

std::string GzipPage() { return Gzipped(SampleBytes(kFaultPage)); }

// The bytes in chunks of 1000 bytes, without the last chunk that would end them.
std::string Chunks(std::string_view bytes) {
  std::string chunked;
  for (std::size_t at = 0; at < bytes.size(); at += 1000) {
    const std::string_view chunk = bytes.substr(at, 1000);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    chunked.append(size).append(chunk).append("\r\n");
  }
  return chunked;
}

constexpr char kLastChunk[] = "0\r\n\r\n";

// A 200 with these headers and body bytes, framed by hand; cause is a piece of its failure's.
DownloadFault Raw(const char* name, std::function<std::string()> headers,
                  std::function<std::string()> body, const char* cause,
                  FailureCause code = FailureCause::CutBody,
                  const char* unseenUnderWine = nullptr) {
  return {name,
          [headers, body](LoopbackServer& s, const RefusingPort&) {
            s.RespondRaw(kPath, headers(), body());
            return s.PageAddress(kFaultPage);
          },
          1,
          cause,
          false,
          code,
          nullptr,
          unseenUnderWine};
}

constexpr char kChunksUnchecked[] =
    "Wine's WinHTTP hands over a chunked body without checking its chunks";

// A 200 whose headers are larger than the limit of ShortDownloadLimits: asking again would only
// repeat them.
DownloadFault HeadersTooLarge(const char* name, std::function<std::string()> headers,
                              const char* unseenUnderWine = nullptr) {
  DownloadFault fault = Raw(
      name, std::move(headers), [] { return SampleBytes(kFaultPage); },
      "the response's headers are larger than the limit of 64 KiB", FailureCause::SizeLimit,
      unseenUnderWine);
  fault.final = true;
  return fault;
}

bool UnderWine() {
#ifdef _WIN32
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
  return false;
#endif
}

std::string Half(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

// The bytes with the one at `fromEnd` before their end changed.
std::string Flipped(std::string bytes, std::size_t fromEnd) {
  bytes[bytes.size() - fromEnd] ^= 0x55;
  return bytes;
}

std::string LengthOf(const std::string& bytes) {
  return "Content-Length: " + std::to_string(bytes.size());
}

// A server over TLS whose self-signed certificate does not verify, started when first needed and
// shared by every test of the process.
const LoopbackServer& UntrustedTlsServer() {
  static const LoopbackServer server(ZUMIE_SAMPLES_DIR, LoopbackServer::Transport::Tls);
  return server;
}

// Every request for the page gets this status; cause is its "HTTP N".
DownloadFault Status(const char* name, int status, const char* cause, bool final) {
  return {name,
          [status](LoopbackServer& s, const RefusingPort&) {
            s.RespondStatus(kPath, status);
            return s.PageAddress(kFaultPage);
          },
          1,
          cause,
          final,
          FailureCause::HttpStatus};
}

// A 503 whose Retry-After asks for `header`'s wait, which lasts `wait()` from now.
DownloadFault Busy(const char* name, std::string header,
                   std::function<std::chrono::seconds()> wait) {
  DownloadFault fault{name,
                      [header](LoopbackServer& s, const RefusingPort&) {
                        s.RespondStatus(kPath, 503, "Retry-After: " + header);
                        return s.PageAddress(kFaultPage);
                      },
                      1,
                      "HTTP 503",
                      false,
                      FailureCause::HttpStatus};
  fault.retryAfter = std::move(wait);
  return fault;
}

// A Retry-After date decades ahead, and the seconds until it.
constexpr char kFarDate[] = "Fri, 31 Dec 2100 23:59:59 GMT";
std::chrono::seconds UntilFarDate() {
  using namespace std::chrono;
  const sys_seconds date =
      sys_days{year{2100} / December / 31} + hours(23) + minutes(59) + seconds(59);
  return duration_cast<seconds>(date - system_clock::now());
}

// A server that wants the address's password at another port, where the page has moved: the
// password must not follow the redirect. Started when first needed and shared by the process.
LoopbackServer& OtherHost() {
  static LoopbackServer server;
  return server;
}

}  // namespace

std::string Gzipped(std::string_view bytes) { return Compressed(bytes, 15 + 16); }

std::string WithPassword(const std::string& address) {
  const std::size_t host = address.find("://") + 3;
  return address.substr(0, host) + "bob:" + kSecret + "@" + address.substr(host);
}

const std::vector<DownloadFault>& DownloadFaults() {
  static const std::vector<DownloadFault> faults = {
      // A client error will not change on a retry, except a time-out and a rate limit.
      Status("NotFound", 404, "HTTP 404", true),
      Status("Forbidden", 403, "HTTP 403", true),
      Status("RequestTimeout", 408, "HTTP 408", false),
      Status("TooManyRequests", 429, "HTTP 429", false),
      Status("ServerError", 500, "HTTP 500", false),
      // Not Modified to a request that named no stored copy: there is no page to count.
      Status("NotModifiedUnasked", 304, "HTTP 304", true),
      // A busy server gets the wait it asks for, up to a minute; a longer one ends the month.
      Busy("BusyForSeconds", "3", [] { return std::chrono::seconds(3); }),
      Busy("BusyForAMinute", "60", [] { return std::chrono::seconds(60); }),
      Busy("BusyForAnHour", "3600", [] { return std::chrono::seconds(3600); }),
      Busy("BusyForAges", "99999999999999999999", [] { return std::chrono::seconds::max(); }),
      Busy("BusyUntilADate", kFarDate, UntilFarDate),
      {"ConnectionRefused",
       [](LoopbackServer&, const RefusingPort& r) { return r.BaseUrl() + kPath; }, 0,
       "cannot connect to the server", false, FailureCause::Connect},
      // A name that no resolver knows: ".invalid" is reserved for that (RFC 6761).
      {"UnknownHost",
       [](LoopbackServer&, const RefusingPort&) {
         // A label longer than DNS allows (63 octets) fails in the resolver itself, with no query
         // sent, so the row does not wait on a name server that may be slow or out of reach.
         return "http://" + std::string(64, 'n') + ".invalid" + kPath;
       },
       0, "the server name cannot be resolved", false, FailureCause::Resolve},
      // https to a server that speaks plain http: no secure connection can be made.
      {"HttpsToAPlainServer",
       [](LoopbackServer& s, const RefusingPort&) {
         return "https" + s.PageAddress(kFaultPage).substr(std::string("http").size());
       },
       0, "the secure connection failed", true, FailureCause::Certificate},
      {"CutOffMidway",
       [](LoopbackServer& s, const RefusingPort&) {
         CutOff(s);
         return s.PageAddress(kFaultPage);
       },
       1, CutOffCause(), false, FailureCause::CutBody},
      {"StalledBody",
       [](LoopbackServer& s, const RefusingPort&) {
         Stall(s);
         return s.PageAddress(kFaultPage);
       },
       1, "too slow", false, FailureCause::TimeOut, "timed out after"},
      {"TricklingBody",
       [](LoopbackServer& s, const RefusingPort&) {
         s.RespondTrickle(kPath, kTrickleBytesPerSecond);
         return s.PageAddress(kFaultPage);
       },
       1, "the download timed out after 3000 ms", false, FailureCause::TimeOut},
      {"GzipBomb",
       [](LoopbackServer& s, const RefusingPort&) {
         s.RespondGzipBomb(kPath, std::uint64_t{1} << 30);
         return s.PageAddress(kFaultPage);
       },
       1, "larger than the limit of 64 MiB", true, FailureCause::SizeLimit},
      {"RedirectToFile",
       [](LoopbackServer& s, const RefusingPort&) {
         s.RespondRedirect(kPath, "file:///etc/passwd");
         return s.PageAddress(kFaultPage);
       },
       1, "file", true, FailureCause::RedirectRefused},
      // The first request and each redirect followed before giving up.
      {"RedirectLoop",
       [](LoopbackServer& s, const RefusingPort&) {
         s.RespondRedirect(kPath, s.PageAddress(kFaultPage));
         return s.PageAddress(kFaultPage);
       },
       1 + static_cast<int>(ShortDownloadLimits().maxRedirects), "gave up after 10 redirects", true,
       FailureCause::RedirectRefused},
      // A body that is not whole, or not only the page, however it is framed and compressed.
      Raw(
          "GzipCutAtClose", [] { return std::string("Content-Encoding: gzip"); },
          [] { return Half(GzipPage()); }, "the gzip body ends early"),
      Raw(
          "GzipCutInWholeChunks",
          [] { return std::string("Content-Encoding: gzip\nTransfer-Encoding: chunked"); },
          [] { return Chunks(Half(GzipPage())) + kLastChunk; }, "the gzip body ends early"),
      Raw(
          "GzipCutWithItsOwnLength",
          [] { return "Content-Encoding: gzip\n" + LengthOf(Half(GzipPage())); },
          [] { return Half(GzipPage()); }, "the gzip body ends early"),
      Raw(
          "GzipBadCrc", [] { return "Content-Encoding: gzip\n" + LengthOf(GzipPage()); },
          [] { return Flipped(GzipPage(), 8); }, "incorrect data check"),
      Raw(
          "GzipBadLength", [] { return "Content-Encoding: gzip\n" + LengthOf(GzipPage()); },
          [] { return Flipped(GzipPage(), 4); }, "incorrect length check"),
      Raw(
          "GzipTrailingBytes", [] { return std::string("Content-Encoding: gzip"); },
          [] { return GzipPage() + "<p>more</p>"; }, "goes on past the end of its stream"),
      Raw(
          "DeflateCut", [] { return std::string("Content-Encoding: deflate"); },
          [] { return Half(Compressed(SampleBytes(kFaultPage), 15)); },
          "the deflate body ends early"),
      Raw(
          "ChunkedWithoutLastChunk", [] { return std::string("Transfer-Encoding: chunked"); },
          [] { return Chunks(SampleBytes(kFaultPage)); },
          CauseOf("outstanding read data", "error 12"), FailureCause::CutBody, kChunksUnchecked),
      Raw(
          "ChunkedBadChunk", [] { return std::string("Transfer-Encoding: chunked"); },
          [] {
            const std::string page = SampleBytes(kFaultPage);
            return Chunks(page.substr(0, 1000)) + "zz\r\n" + page.substr(1000) + "\r\n" +
                   kLastChunk;
          },
          CauseOf("chunk", "error 12"), FailureCause::CutBody, kChunksUnchecked),
      // Response headers past the limit, in one line longer than libcurl takes or in many lines.
      // The one line is short enough for the server to send at once: formatting a line of
      // megabytes takes it a tenth of a second, which on a loaded machine outlasts the one second
      // of the low-speed bar.
      HeadersTooLarge(
          "OneHeaderOf256KiB",
          [] { return "X-Padding: " + std::string(std::size_t{256} << 10, 'a'); },
          "Wine's WinHTTP downloads a page whose one header line is 256 KiB long, where Windows "
          "stops at its limit of 64 KiB"),
      HeadersTooLarge("HeadersOf200KiB",
                      [] {
                        std::string headers;
                        for (int i = 0; i < 2000; ++i) {
                          headers +=
                              "X-Padding-" + std::to_string(i) + ": " + std::string(90, 'a') + "\n";
                        }
                        return headers;
                      }),
      // The page moved to https on a host whose certificate does not verify. Windows names the
      // certificate's fault after WinHTTP's lead-in; Wine reports only a channel that failed.
      {"UntrustedCertificate",
       [](LoopbackServer& s, const RefusingPort&) {
         s.RespondRedirect(kPath, UntrustedTlsServer().PageAddress(kFaultPage));
         return s.PageAddress(kFaultPage);
       },
       1, "the secure connection failed", true, FailureCause::Certificate},
      // The password is never shown, and never sent to another host that a redirect leads to.
      [] {
        DownloadFault fault{"PasswordInTheAddress",
                            [](LoopbackServer&, const RefusingPort& r) {
                              return WithPassword(r.BaseUrl() + kPath);
                            },
                            0,
                            "cannot connect to the server",
                            false,
                            FailureCause::Connect};
        fault.secret = kSecret;
        return fault;
      }(),
      [] {
        DownloadFault fault{"PasswordNotSentToAnotherHost",
                            [](LoopbackServer& s, const RefusingPort&) {
                              OtherHost().RespondAuthorized(kPath, kBasicAuthorization, "page");
                              s.RespondRedirect(kPath, OtherHost().PageAddress(kFaultPage));
                              return WithPassword(s.PageAddress(kFaultPage));
                            },
                            1,
                            "HTTP 401",
                            true,
                            FailureCause::HttpStatus};
        fault.secret = kSecret;
        return fault;
      }(),
  };
  return faults;
}

std::optional<std::string> WhyNotTriedHere(const DownloadFault& fault) {
  if (fault.unseenUnderWine && UnderWine()) return fault.unseenUnderWine;
  return std::nullopt;
}

}  // namespace zumie::testing
