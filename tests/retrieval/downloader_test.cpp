/*
 * Runs HttpDownloader against a loopback server and checks both what reaches the sink and what the
 * DownloadResult says. Where the sample page is not enough, a test first tells server_ how to
 * answer a path, then downloads, then reads the sink, the result or the server's request counts.
 * sink_ appends for as long as the test lives, so tests that compare the bodies of several
 * downloads take a fresh RecordingSink for each. The faults at the end form a table: each entry
 * arranges its own failure and holds the cause, code and finality expected.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/retrieval/downloader_fixture.h"
#include "tests/support/files.h"
#include "tests/support/scoped_variable.h"

namespace zumie {
namespace {

using namespace std::string_literals;

using loopback::LoopbackServer;
using loopback::RefusingPort;
using testing::DownloaderTest;
using testing::DownloadFault;
using testing::DownloadFaults;
using testing::RecordingSink;
using testing::SampleBytes;
using testing::ShortDownloadLimits;

TEST_F(DownloaderTest, HandsThePageOverByteForByteWithItsType) {
  const DownloadResult result = downloader_.Download(server_.PageAddress(kPage), sink_);
  ASSERT_TRUE(result.succeeded);
  EXPECT_EQ(result.cause, "");
  EXPECT_EQ(sink_.body, SampleBytes(kPage));
  EXPECT_EQ(sink_.starts, 1);
  EXPECT_EQ(sink_.contentType, "text/html");
}

// Start must come even when no byte follows, so that a sink can tell an empty page from a download
// that never began.
TEST_F(DownloaderTest, AnEmptyBodyStartsTheSinkAndHandsOverNothing) {
  server_.RespondBody(LoopbackServer::PagePath(kPage), "");
  ASSERT_TRUE(downloader_.Download(server_.PageAddress(kPage), sink_).succeeded);
  EXPECT_EQ(sink_.starts, 1);
  EXPECT_EQ(sink_.body, "");
}

TEST_F(DownloaderTest, FollowsUpToTenRedirectsOverHttp) {
  // Ten is the last count that is followed. With 10, /hop10-0 to /hop10-9 redirect and /hop10-10
  // answers; with 11, the page at /hop11-11 lies one redirect too far.
  for (int redirects : {10, 11}) {
    SCOPED_TRACE(redirects);
    const auto hop = [&](int i) {
      return "/hop" + std::to_string(redirects) + "-" + std::to_string(i);
    };
    for (int i = 0; i < redirects; ++i)
      server_.RespondRedirect(hop(i), server_.BaseUrl() + hop(i + 1));
    server_.RespondBody(hop(redirects), "arrived");
    RecordingSink sink;
    const bool downloaded = downloader_.Download(server_.BaseUrl() + hop(0), sink).succeeded;
    EXPECT_EQ(downloaded, redirects <= 10);
    if (downloaded) {
      // Only the last response's body is the page.
      EXPECT_EQ(sink.body, "arrived");
      EXPECT_EQ(sink.starts, 1);
    }
  }
}

// Locations of each form a server may send: a path from the root, a path from the page's folder,
// an address without its scheme, and a whole address.
TEST_F(DownloaderTest, RefusesAnAddressThatIsNotHttpOrHttpsWithoutARequest) {
  const std::string page = server_.PageAddress(kPage);
  const std::string withoutScheme = page.substr(page.find("//") + 2);
  for (const std::string& address :
       {withoutScheme, "file:///etc/passwd"s, "FTP://" + withoutScheme}) {
    SCOPED_TRACE(address);
    const DownloadResult result = downloader_.Download(address, sink_);
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.cause,
              "refused " + address + ": only http and https addresses are downloaded");
    EXPECT_EQ(result.code, FailureCause::AddressRefused);
    EXPECT_TRUE(result.final);
  }
  // The addresses without a scheme and with FTP name this very server, so a page request sent
  // before the check would be counted here.
  EXPECT_EQ(server_.RequestCount(LoopbackServer::PagePath(kPage)), 0);
  EXPECT_EQ(sink_.starts, 0);
}

TEST_F(DownloaderTest, FollowsRelativeRedirects) {
  // Leaves two slashes, host and port. As a Location this takes over the scheme of the page that
  // sent it.
  const std::string host = server_.BaseUrl().substr(std::string("http:").size());
  server_.RespondRedirect("/moved/first", "/moved/second");
  // Resolved against the folder of /moved/second, this leads to /moved/third with a query. The
  // server is expected to find and count that path without the query, as the lines for
  // /moved/third leave it out.
  server_.RespondRedirect("/moved/second", "third?month=200512");
  server_.RespondRedirect("/moved/third", host + "/fourth");
  server_.RespondRedirect("/fourth", server_.BaseUrl() + "/moved/fifth");
  server_.RespondBody("/moved/fifth", "arrived");
  ASSERT_TRUE(downloader_.Download(server_.BaseUrl() + "/moved/first", sink_).succeeded);
  EXPECT_EQ(sink_.body, "arrived");
  EXPECT_EQ(server_.RequestCount("/moved/third"), 1);
}

// A busy server's Retry-After, in seconds or as a date, comes back with the failure; a redirect's
// own does not count for the page that fails after it.
TEST_F(DownloaderTest, ReportsTheWaitABusyServerAsksFor) {
  const std::string path = LoopbackServer::PagePath(kPage);
  server_.RespondStatus(path, 503, "Retry-After: 7");
  const DownloadResult seconds = downloader_.Download(server_.PageAddress(kPage), sink_);
  EXPECT_EQ(seconds.cause, "HTTP 503");
  EXPECT_FALSE(seconds.final);
  EXPECT_EQ(seconds.retryAfter, std::chrono::seconds(7));

  server_.RespondStatus(path, 429, "Retry-After: Fri, 31 Dec 2100 23:59:59 GMT");
  const DownloadResult date = downloader_.Download(server_.PageAddress(kPage), sink_);
  EXPECT_EQ(date.cause, "HTTP 429");
  ASSERT_TRUE(date.retryAfter.has_value());
  // A date is turned into the time left until it, which depends on the day of the run. The bound
  // of 24 * 365 * 50 = 438000 hours, about fifty years, leaves room for that.
  EXPECT_GT(*date.retryAfter, std::chrono::hours(24 * 365 * 50));

  // Without the header there is no wait, and none may linger from the two earlier answers to the
  // same downloader.
  server_.RespondStatus(path, 503);
  EXPECT_EQ(downloader_.Download(server_.PageAddress(kPage), sink_).retryAfter, std::nullopt);
}

// The user and password of the address go as Basic authentication to its own host, decoded from
// the address's percent escapes, and never to another host that a redirect leads to.
TEST_F(DownloaderTest, SendsTheAddressesPasswordToItsOwnHostOnly) {
  const std::string path = LoopbackServer::PagePath(kPage);
  // "bob:s3cr3t" in Base64.
  server_.RespondAuthorized(path, "Basic Ym9iOnMzY3IzdA==", "page");
  const auto withUser = [](const std::string& address, const std::string& userInformation) {
    return "http://" + userInformation + "@" + address.substr(std::string("http://").size());
  };
  const std::string own = server_.PageAddress(kPage);

  EXPECT_TRUE(downloader_.Download(withUser(own, "bob:s3cr3t"), sink_).succeeded);
  EXPECT_EQ(sink_.body, "page");
  RecordingSink escaped;
  // %33 is the character 3, so this is the same password and must give the same header.
  EXPECT_TRUE(downloader_.Download(withUser(own, "bob:s%33cr3t"), escaped).succeeded);
  EXPECT_EQ(downloader_.Download(withUser(own, "bob:wrong"), sink_).cause, "HTTP 401");
  EXPECT_EQ(downloader_.Download(own, sink_).cause, "HTTP 401");

  LoopbackServer other;
  // This server accepts the same password at the same path. Were it sent along with the redirect,
  // the download would succeed; the 401 shows that it stayed behind.
  other.RespondAuthorized(path, "Basic Ym9iOnMzY3IzdA==", "page");
  server_.RespondRedirect(LoopbackServer::PagePath("moved.html"), other.PageAddress(kPage));
  const DownloadResult redirected =
      downloader_.Download(withUser(server_.PageAddress("moved.html"), "bob:s3cr3t"), sink_);
  EXPECT_EQ(redirected.cause, "HTTP 401");
  // Shows that the redirect was followed and the 401 came from the second server.
  EXPECT_EQ(other.RequestCount(path), 1);
}

// A password kept out of the command line: the netrc file in the user's home folder gives what
// the address lacks, as curl reads it (~/.netrc on Linux, %USERPROFILE%\_netrc on Windows).
TEST_F(DownloaderTest, TakesTheUserAndPasswordTheAddressLacksFromTheNetrcFile) {
#ifdef _WIN32
  constexpr const char* kHome = "USERPROFILE";
  constexpr const char* kNetrc = "_netrc";
#else
  constexpr const char* kHome = "HOME";
  constexpr const char* kNetrc = ".netrc";
#endif
  const std::string path = LoopbackServer::PagePath(kPage);
  server_.RespondAuthorized(path, "Basic Ym9iOnMzY3IzdA==", "page");
  testing::ScopedTempDir home;
  // downloader_ exists already when the variable is set, so the home folder must be looked up at
  // the time of a download. Declared after home, this object is destroyed before it.
  const testing::ScopedVariable homeVariable(kHome, home.Path().string());
  const std::string own = server_.PageAddress(kPage);
  // There is no netrc file yet. The same downloader_ must succeed once it is written, so its
  // absence now may not be remembered.
  EXPECT_EQ(downloader_.Download(own, sink_).cause, "HTTP 401");

  // The entry for another machine stands first and must be passed over: the one that names the
  // host of the address counts.
  testing::WriteBytes(home.Path() / kNetrc,
                      "machine other.example login eve password nope\n"
                      "machine 127.0.0.1 login bob password s3cr3t\n");
  EXPECT_TRUE(downloader_.Download(own, sink_).succeeded);
  // Equality also demands that the refused download before it handed nothing to sink_.
  EXPECT_EQ(sink_.body, "page");
  // A user of the address takes that user's password; one with a password of its own keeps it.
  const std::string withUser = "http://bob@" + own.substr(std::string("http://").size());
  EXPECT_TRUE(downloader_.Download(withUser, sink_).succeeded);
  const std::string wrong = "http://bob:wrong@" + own.substr(std::string("http://").size());
  EXPECT_EQ(downloader_.Download(wrong, sink_).cause, "HTTP 401");
}

TEST_F(DownloaderTest, AnAskedForStopEndsTheTransferAtOnce) {
  server_.RespondTrickle(LoopbackServer::PagePath(kPage), testing::kTrickleBytesPerSecond);
  int asked = 0;
  // Answers false three times and true the fourth. The body trickles in so that the transfer lasts
  // long enough to be asked that often.
  HttpDownloader stopping(ShortDownloadLimits(), [&] { return ++asked > 3; });
  const DownloadResult result = stopping.Download(server_.PageAddress(kPage), sink_);
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.cause, "the download was stopped");
  EXPECT_TRUE(result.final);
  // Exactly four: once told to stop, the downloader does not ask again.
  EXPECT_EQ(asked, 4);
}

TEST_F(DownloaderTest, APageUpToTheLimitArrivesWhole) {
  DownloadLimits limits = ShortDownloadLimits();
  limits.maxPageBytes = SampleBytes(kPage).size();
  HttpDownloader limited(limits);
  EXPECT_TRUE(limited.Download(server_.PageAddress(kPage), sink_).succeeded);
  limits.maxPageBytes -= 1;
  HttpDownloader tooSmall(limits);
  RecordingSink cut;
  const DownloadResult result = tooSmall.Download(server_.PageAddress(kPage), cut);
  EXPECT_FALSE(result.succeeded);
  EXPECT_TRUE(result.final);
}

// A gzip body arrives inflated, and the size limit counts its inflated bytes.
TEST_F(DownloaderTest, InflatesAGzipBodyAndCountsTheLimitAfterIt) {
  // A run of 300000 spaces is far smaller when packed. A limit that counted the packed bytes would
  // let the second download through, whose limit is 299999.
  constexpr std::uint64_t kInflated = 300'000;
  server_.RespondGzipBomb(LoopbackServer::PagePath(kPage), kInflated);
  DownloadLimits limits = ShortDownloadLimits();
  limits.maxPageBytes = kInflated;
  HttpDownloader limited(limits);
  ASSERT_TRUE(limited.Download(server_.PageAddress(kPage), sink_).succeeded);
  EXPECT_EQ(sink_.body, std::string(kInflated, ' '));
  limits.maxPageBytes -= 1;
  HttpDownloader tooSmall(limits);
  RecordingSink cut;
  const DownloadResult result = tooSmall.Download(server_.PageAddress(kPage), cut);
  EXPECT_FALSE(result.succeeded);
  EXPECT_THAT(result.cause, ::testing::HasSubstr("larger than the limit"));
  EXPECT_EQ(result.code, FailureCause::SizeLimit);
  EXPECT_TRUE(result.final);
}

// gzip goes by its old name too (RFC 9110), in any case.
TEST_F(DownloaderTest, InflatesAGzipBodyByEitherName) {
  const std::string page = SampleBytes(kPage);
  for (const char* name : {"gzip", "x-gzip", "X-Gzip"}) {
    SCOPED_TRACE(name);
    server_.RespondRaw(LoopbackServer::PagePath(kPage), std::string("Content-Encoding: ") + name,
                       testing::Gzipped(page));
    RecordingSink sink;
    EXPECT_TRUE(downloader_.Download(server_.PageAddress(kPage), sink).succeeded);
    EXPECT_EQ(sink.body, page);
  }
}

// A failed download, whatever the fault, says why. Besides the faults of the
// server, addresses that are not to be downloaded at all.
std::vector<DownloadFault> AddressFaults() {
  // Starts from the faults that the fetch tests use as well and adds two that concern only the
  // address. Their arrange functions ignore the server and the port.
  std::vector<DownloadFault> faults = DownloadFaults();
  faults.push_back(
      {"FileAddress",
       [](LoopbackServer&, const RefusingPort&) { return std::string("file:///etc/passwd"); }, 0,
       "file", true, FailureCause::AddressRefused});
  faults.push_back({"MalformedAddress",
                    [](LoopbackServer&, const RefusingPort&) { return std::string("http://"); }, 0,
                    testing::CauseOf("URL", "error 12005"), true, FailureCause::AddressRefused});
  return faults;
}

// Takes the parameter through WithParamInterface, since DownloaderTest already derives from
// ::testing::Test and TestWithParam would bring that base in a second time.
class DownloaderFaultTest : public DownloaderTest,
                            public ::testing::WithParamInterface<DownloadFault> {
 protected:
  RefusingPort refusing_;
};

TEST_P(DownloaderFaultTest, FailsWithItsCause) {
  if (const auto why = testing::WhyNotTriedHere(GetParam())) GTEST_SKIP() << *why;
  const std::string address = GetParam().arrange(server_, refusing_);
  const DownloadResult result = downloader_.Download(address, sink_);
  EXPECT_FALSE(result.succeeded);
  EXPECT_THAT(result.cause, ::testing::HasSubstr(GetParam().cause));
  EXPECT_EQ(result.code, GetParam().code);
  EXPECT_EQ(result.final, GetParam().final);
  // Both must be present or both absent. Past this line, a wait in the result means that the fault
  // has a retryAfter to call.
  ASSERT_EQ(result.retryAfter.has_value(), GetParam().retryAfter != nullptr);
  if (result.retryAfter) {
    // The expected wait is worked out now, later than the one in the result. A wait until a date
    // may have shrunk in between, hence the tolerance of 2.
    EXPECT_NEAR(static_cast<double>(result.retryAfter->count()),
                static_cast<double>(GetParam().retryAfter().count()), 2.0);
  }
}

// The fault names become part of the test names, so they must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, DownloaderFaultTest, ::testing::ValuesIn(AddressFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zumie
