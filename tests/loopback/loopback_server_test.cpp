/*
 * Checks the loopback server from outside, with curl as an independent client over real
 * connections. Fetch performs one GET: curl hands body pieces to CountBody and header lines to
 * KeepEncoding, both of which fill a Transfer that the tests then compare with the route they set
 * up. Plain routes run as rows of a table; failure counts, replaced routes, a given folder,
 * compression, pacing, TLS and shutdown have tests of their own. The fixture must initialise curl
 * before the first Fetch, and it gives each test its own server.
 */
#include "loopback/loopback_server.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/files.h"

namespace zumie::loopback {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::uint64_t kMiB = 1024 * 1024;
// How much of a body a transfer keeps: the bodies that tests compare are far smaller.
constexpr std::size_t kKeptBytes = kMiB;

// What one transfer gave: curl's result, the status and any redirect's target, the body bytes
// handed over after decoding (and the first of them), curl's own count of body bytes, and every
// Content-Encoding header of the response.
struct Transfer {
  // Starts as a failure, so a Fetch that gets no curl handle can't pass for a success.
  CURLcode result = CURLE_FAILED_INIT;
  long status = 0;
  std::string location;
  // Goes on counting after `body` has reached kKeptBytes, so sizes of large bodies must be checked
  // here and not by body.size().
  std::uint64_t handedOver = 0;
  std::string body;
  // Counted before decoding: for a gzip response this is the compressed size, while handedOver is
  // the inflated one.
  curl_off_t counted = 0;
  std::vector<std::string> encodings;
};

// What CountBody gets as its user pointer. Both pointers are borrowed and must outlive the
// transfer; `received` may be null.
struct Progress {
  Transfer* transfer;
  std::atomic<std::uint64_t>* received;
};

// curl's write callback, called once for each piece of the body. The unnamed parameter is the item
// size, which curl defines as 1, so `bytes` is the whole length.
std::size_t CountBody(char* data, std::size_t, std::size_t bytes, void* user) {
  auto& progress = *static_cast<Progress*>(user);
  std::string& body = progress.transfer->body;
  // body.size() never passes kKeptBytes, so the unsigned subtraction can't wrap; once the body is
  // full it gives 0 and nothing more is appended.
  body.append(data, std::min(bytes, kKeptBytes - body.size()));
  progress.transfer->handedOver += bytes;
  if (progress.received) *progress.received += bytes;
  // Any other number would make curl abort the transfer with a write error, so bytes that are
  // counted but not kept are reported as taken too.
  return bytes;
}

// curl's header callback, called with one complete header line at a time, line end included. Each
// match is appended, not overwritten, so a response encoded twice would show two entries.
std::size_t KeepEncoding(char* data, std::size_t, std::size_t bytes, void* user) {
  constexpr std::string_view kName = "content-encoding:";
  std::string line(data, bytes);
  // Header names are case-insensitive, so the line is lowered before the comparison; the stored
  // value is lowered with it. The cast to unsigned char is needed because tolower is undefined for
  // negative values.
  for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (line.starts_with(kName)) {
    const auto begin = line.find_first_not_of(' ', kName.size());
    const auto end = line.find_last_not_of(" \r\n");
    // For "content-encoding: gzip\r\n" begin is 18 and end is 21, so the four characters "gzip"
    // are kept without the space and the line end.
    static_cast<Transfer*>(user)->encodings.push_back(line.substr(begin, end + 1 - begin));
  }
  return bytes;
}

// GETs `address`, accepting and decoding any encoding curl knows, for at most `timeout`.
// `received`, when given, counts the decoded bytes as they come, for a watcher on another thread.
// `caInfo`, when given, is the only certificate curl trusts; otherwise it trusts the system's.
Transfer Fetch(const std::string& address, std::chrono::milliseconds timeout,
               std::atomic<std::uint64_t>* received = nullptr, const char* caInfo = nullptr) {
  Transfer transfer;
  Progress progress{&transfer, received};
  CURL* easy = curl_easy_init();
  if (easy == nullptr) return transfer;
  curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
  // Keeps curl from using signals for its timeouts, which is unsafe in a program with several
  // threads; one test calls Fetch from a second thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  // Limits the whole transfer, not just the connecting, so a body that stalls or trickles ends
  // with CURLE_OPERATION_TIMEDOUT.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, CountBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &progress);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, KeepEncoding);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  if (caInfo != nullptr) curl_easy_setopt(easy, CURLOPT_CAINFO, caInfo);
  transfer.result = curl_easy_perform(easy);
  // Read whatever the result was: a transfer that breaks off in its body still has a status, and
  // the CutOff and Stalled rows expect 200.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer.status);
  if (char* location = nullptr;
      curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
    // Redirects aren't followed, so curl reports where it would have gone. The string belongs to
    // the handle and has to be copied before the cleanup.
    transfer.location = location;
  }
  curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &transfer.counted);
  curl_easy_cleanup(easy);
  return transfer;
}

class LoopbackServerTest : public ::testing::Test {
 protected:
  // Runs once per suite, before any test starts a thread, and is paired with the cleanup below.
  static void SetUpTestSuite() { ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK); }
  static void TearDownTestSuite() { curl_global_cleanup(); }

  // Built anew for each test, so routes and request counts never carry over from one to the next.
  LoopbackServer server_;
};

// Every byte value, and the line ends that a text transfer would change.
std::string AllBytes() {
  std::string bytes;
  // The counter is an int because a char could never reach 256. The result has 260 bytes, a zero
  // byte among them, so it must be handled by length and not as a C string.
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  return bytes + "\r\n\n\r";
}

// A path of the served folder, what is set up for it, and what a GET of it gives.
struct RouteCase {
  const char* name;
  std::string page;
  // Null where the server's answer without any route is what is tested.
  std::function<void(LoopbackServer&, const std::string& path)> arrange;
  CURLcode result;
  long status;
  // Unchecked when absent.
  std::optional<std::string> body = std::nullopt;
  // Always compared: left empty, it states that the answer must not redirect.
  std::string location = "";
  std::chrono::milliseconds timeout = std::chrono::seconds(10);
};

// Found by googletest through the argument's type; failures then show the row's name instead of
// the bytes of the struct.
void PrintTo(const RouteCase& route, std::ostream* out) { *out << route.name; }

class LoopbackRouteTest : public LoopbackServerTest,
                          public ::testing::WithParamInterface<RouteCase> {};

TEST_P(LoopbackRouteTest, AnswersAsSetUp) {
  const RouteCase& route = GetParam();
  const std::string path = LoopbackServer::PagePath(route.page);
  if (route.arrange) route.arrange(server_, path);
  const Transfer transfer = Fetch(server_.PageAddress(route.page), route.timeout);
  EXPECT_EQ(transfer.result, route.result);
  EXPECT_EQ(transfer.status, route.status);
  if (route.body) {
    EXPECT_EQ(transfer.body, *route.body);
  }
  EXPECT_EQ(transfer.location, route.location);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, LoopbackRouteTest,
    ::testing::Values(
        RouteCase{"SamplePage", "zumie200512.html", nullptr, CURLE_OK, 200,
                  testing::SampleBytes("zumie200512.html")},
        RouteCase{"MissingPage", "zumie209912.html", nullptr, CURLE_OK, 404},
        RouteCase{"HiddenName", ".zumie200512.html", nullptr, CURLE_OK, 404},
        // Decoded, the name climbs out of the folder and back into the samples.
        RouteCase{"OutOfTheFolder", "..%2Fsamples%2Fzumie200512.html", nullptr, CURLE_OK, 404},
        RouteCase{"Status", "zumie200512.html",
                  [](LoopbackServer& s, const std::string& p) { s.RespondStatus(p, 503); },
                  CURLE_OK, 503},
        RouteCase{"Body", "zumie209901.html",
                  [](LoopbackServer& s, const std::string& p) { s.RespondBody(p, AllBytes()); },
                  CURLE_OK, 200, AllBytes()},
        RouteCase{"EmptyBody", "zumie200512.html",
                  [](LoopbackServer& s, const std::string& p) { s.RespondBody(p, ""); }, CURLE_OK,
                  200, ""},
        RouteCase{"Redirect", "zumie200512.html",
                  [](LoopbackServer& s, const std::string& p) {
                    s.RespondRedirect(p, "file:///etc/passwd");
                  },
                  CURLE_OK, 302, std::nullopt, "file:///etc/passwd"},
        RouteCase{"CutOff", "zumie200512.html",
                  [](LoopbackServer& s, const std::string& p) {
                    // curl gives CURLE_PARTIAL_FILE when the connection closes before the declared
                    // length has come; the 14 bytes that did arrive are still handed over.
                    s.RespondCutOff(p, "the first part", 1000);
                  },
                  CURLE_PARTIAL_FILE, 200, "the first part"},
        RouteCase{"Stalled", "zumie200512.html",
                  [](LoopbackServer& s, const std::string& p) {
                    // This row can end only by the client's timeout, so it sets half a second
                    // instead of the default ten.
                    s.RespondStalled(p, "the first part", 1000);
                  },
                  CURLE_OPERATION_TIMEDOUT, 200, "the first part", "",
                  std::chrono::milliseconds(500)}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return info.param.name; });

TEST_F(LoopbackServerTest, FailsTheFirstRequestsThenAnswersAsBefore) {
  const std::string path = LoopbackServer::PagePath("zumie200512.html");
  server_.RespondBody(path, "after");
  // Set after RespondBody: the failures come first and the body route stays in place behind them.
  server_.FailFirst(path, 2, 503);
  const std::string missing = LoopbackServer::PagePath("zumie209912.html");
  server_.FailFirst(missing, 1);
  std::vector<long> statuses;
  for (int i = 0; i < 3; ++i) statuses.push_back(Fetch(server_.BaseUrl() + path, 10s).status);
  EXPECT_EQ(statuses, (std::vector<long>{503, 503, 200}));
  EXPECT_EQ(Fetch(server_.BaseUrl() + path, 10s).body, "after");
  // Three requests in the loop and one for the body; the failed ones count as well.
  EXPECT_EQ(server_.RequestCount(path), 4);
  // The status is 500 unless told; the failures of one path leave the others alone.
  EXPECT_EQ(Fetch(server_.BaseUrl() + missing, 10s).status, 500);
  EXPECT_EQ(Fetch(server_.BaseUrl() + missing, 10s).status, 404);
  EXPECT_EQ(server_.RequestCount(missing), 2);
  EXPECT_EQ(server_.RequestCount(LoopbackServer::PagePath("zumie200409.html")), 0);
}

TEST_F(LoopbackServerTest, ALaterRouteReplacesAnEarlierOne) {
  const std::string path = LoopbackServer::PagePath("zumie200512.html");
  server_.RespondStatus(path, 404);
  server_.RespondBody(path, "second");
  const Transfer transfer = Fetch(server_.BaseUrl() + path, 10s);
  EXPECT_EQ(transfer.status, 200);
  EXPECT_EQ(transfer.body, "second");
}

TEST_F(LoopbackServerTest, ServesTheFilesOfTheFolderItIsGiven) {
  // Declared before the server, so the folder is removed only after the server that reads from it
  // has stopped.
  const testing::ScopedTempDir folder;
  testing::WriteBytes(folder.Path() / "zumie209901.html", "from the given folder");
  const LoopbackServer server(folder.Path());
  const Transfer given = Fetch(server.PageAddress("zumie209901.html"), 10s);
  EXPECT_EQ(given.status, 200);
  EXPECT_EQ(given.body, "from the given folder");
  // A page of the default samples is missing here: the given folder replaces them and isn't
  // searched in addition.
  EXPECT_EQ(Fetch(server.PageAddress("zumie200512.html"), 10s).status, 404);
}

TEST_F(LoopbackServerTest, GzipBombInflatesToTheAskedSizeFromAFarSmallerBody) {
  const std::string path = "/bomb";
  server_.RespondGzipBomb(path, 4 * kMiB);
  const Transfer transfer = Fetch(server_.BaseUrl() + path, std::chrono::seconds(20));
  ASSERT_EQ(transfer.result, CURLE_OK);
  // Four times what `body` keeps, hence the check on handedOver.
  EXPECT_EQ(transfer.handedOver, 4 * kMiB);
  // Compressed once, by the route, and not again by the server.
  EXPECT_EQ(transfer.encodings, std::vector<std::string>{"gzip"});
  EXPECT_GT(transfer.counted, 0);
  // Under 1% of the inflated size: 4 MiB / 100 is 41,943 bytes.
  EXPECT_LT(transfer.counted, static_cast<curl_off_t>(4 * kMiB / 100));
}

TEST_F(LoopbackServerTest, TrickleKeepsRoughlyToItsRate) {
  const std::string path = "/trickle";
  constexpr std::uint64_t kRate = 2000;
  server_.RespondTrickle(path, kRate);
  const auto start = Clock::now();
  // The timeout is the expected end here. The rate uses the measured time, so a late timeout
  // doesn't distort it, and anything between 500 and 8,000 bytes a second passes.
  const Transfer transfer = Fetch(server_.BaseUrl() + path, std::chrono::seconds(1));
  const std::chrono::duration<double> elapsed = Clock::now() - start;
  EXPECT_EQ(transfer.result, CURLE_OPERATION_TIMEDOUT);
  const double rate = static_cast<double>(transfer.handedOver) / elapsed.count();
  EXPECT_GT(rate, kRate / 4.0);
  EXPECT_LT(rate, kRate * 4.0);
}

TEST_F(LoopbackServerTest, TlsServesASamplePageThatOnlyItsOwnCertificateVerifies) {
  const LoopbackServer server(ZUMIE_SAMPLES_DIR, LoopbackServer::Transport::Tls);
  const std::string address = server.PageAddress("zumie200512.html");
  ASSERT_TRUE(address.starts_with("https://"));
  // With the system's certificates alone the handshake has to fail; otherwise the success below
  // would prove nothing about the server's own certificate.
  EXPECT_EQ(Fetch(address, std::chrono::seconds(10)).result, CURLE_PEER_FAILED_VERIFICATION);
  const Transfer trusted =
      Fetch(address, std::chrono::seconds(10), nullptr, LoopbackServer::kTlsCertificate);
  ASSERT_EQ(trusted.result, CURLE_OK);
  EXPECT_EQ(trusted.handedOver, std::filesystem::file_size(
                                    std::filesystem::path(ZUMIE_SAMPLES_DIR) / "zumie200512.html"));
}

TEST_F(LoopbackServerTest, StopsPromptlyWhileAClientIsStillReceiving) {
  const std::string path = "/slow";
  for (const bool bomb : {true, false}) {
    SCOPED_TRACE(bomb ? "gzip bomb" : "trickle");
    // Held in an optional so that reset() runs the destructor at a chosen moment, which can then
    // be timed.
    std::optional<LoopbackServer> server(std::in_place);
    if (bomb) {
      // 1 GiB, so that the body is still under way when the server is stopped.
      server->RespondGzipBomb(path, 1024 * kMiB);
    } else {
      server->RespondTrickle(path, 1000);
    }
    std::atomic<std::uint64_t> received{0};
    Transfer transfer;
    // The address is built on this thread and captured by value, because the server may be gone
    // while the client still runs. `transfer` is shared by reference and may be read only after
    // the join.
    std::thread client([&, address = server->BaseUrl() + path] {
      transfer = Fetch(address, std::chrono::seconds(20), &received);
    });
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // Waits for the first body byte so that the stop hits a running transfer. After five seconds
    // it gives up, and the check on `received` below reports that.
    while (received == 0 && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto start = Clock::now();
    server.reset();
    const auto stopping = Clock::now() - start;
    // Comes before the checks: it makes `transfer` safe to read, and destroying a thread that is
    // still joinable would end the program.
    client.join();
    EXPECT_GT(received, 0u);
    EXPECT_NE(transfer.result, CURLE_OK);
    // The client would stay for up to 20 seconds, so a destructor that waited for it to finish
    // would far exceed this limit.
    EXPECT_LT(stopping, std::chrono::milliseconds(200));
  }
}

}  // namespace
}  // namespace zumie::loopback
