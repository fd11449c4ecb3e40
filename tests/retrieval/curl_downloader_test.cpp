/*
 * Checks CurlDownloader against a web server on the loopback interface that the tests program with
 * answers. A test sets the answer for a path, downloads it into a temporary folder and then looks
 * at both the DownloadResult and the folder, because a failed download must leave nothing behind.
 * Files that exist beforehand must survive unchanged. The faults run as parameters of one test,
 * each bringing its own way to arrange the address and the cause it expects.
 */
#include "retrieval/curl_downloader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "loopback/loopback_server.h"
#include "tests/support/download_faults.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

using loopback::LoopbackServer;
using loopback::RefusingPort;
using testing::DownloadFault;
using testing::DownloadFaults;
using testing::Entries;
using testing::ReadBytes;
using testing::SampleBytes;
using testing::ScopedTempDir;
using testing::ShortDownloadLimits;
using testing::WriteBytes;

constexpr char kPage[] = "zumie200512.html";

// The folder is new for each test, so File() names nothing until a test or a download creates it.
// Members are destroyed in reverse order, so the downloader goes before the server and the folder.
class CurlDownloaderTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder_.Path() / "page.htm"; }

  ScopedTempDir folder_;
  LoopbackServer server_;
  CurlDownloader downloader_{ShortDownloadLimits()};
};

TEST_F(CurlDownloaderTest, DownloadsThePageByteForByte) {
  const DownloadResult result = downloader_.Download(server_.PageAddress(kPage), File());
  ASSERT_TRUE(result.succeeded);
  EXPECT_EQ(result.cause, "");
  EXPECT_EQ(ReadBytes(File()), SampleBytes(kPage));
  // Only the owner may read and write the file. Masking with perms::all leaves the nine permission
  // bits, so special bits do not disturb the comparison.
  EXPECT_EQ(std::filesystem::status(File()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(CurlDownloaderTest, EmptyBodyLeavesAnEmptyFile) {
  server_.RespondBody(LoopbackServer::PagePath(kPage), "");
  ASSERT_TRUE(downloader_.Download(server_.PageAddress(kPage), File()).succeeded);
  ASSERT_TRUE(std::filesystem::is_regular_file(File()));
  EXPECT_EQ(std::filesystem::file_size(File()), 0u);
}

TEST_F(CurlDownloaderTest, FollowsUpToTenRedirectsOverHttp) {
  for (int redirects : {10, 11}) {
    SCOPED_TRACE(redirects);
    // The length of the chain is part of the path, so the two rounds do not overwrite each other's
    // answers on the shared server.
    const auto hop = [&](int i) {
      return "/hop" + std::to_string(redirects) + "-" + std::to_string(i);
    };
    // Hop i leads to hop i + 1 and the last one holds the body. For 10 that is /hop10-0 to
    // /hop10-9 redirecting and /hop10-10 answering; the chain of 11 needs one redirect too many.
    for (int i = 0; i < redirects; ++i)
      server_.RespondRedirect(hop(i), server_.BaseUrl() + hop(i + 1));
    server_.RespondBody(hop(redirects), "arrived");
    const auto file = folder_.Path() / ("hops" + std::to_string(redirects));
    const bool downloaded = downloader_.Download(server_.BaseUrl() + hop(0), file).succeeded;
    EXPECT_EQ(downloaded, redirects <= 10);
    EXPECT_EQ(std::filesystem::exists(file), redirects <= 10);
    if (downloaded) {
      EXPECT_EQ(ReadBytes(file), "arrived");
    }
  }
}

TEST_F(CurlDownloaderTest, NeverReplacesAnExistingFile) {
  WriteBytes(File(), "earlier content");
  EXPECT_FALSE(downloader_.Download(server_.PageAddress(kPage), File()).succeeded);
  EXPECT_EQ(ReadBytes(File()), "earlier content");
}

TEST_F(CurlDownloaderTest, NeverFollowsALink) {
  const auto victim = folder_.Path() / "victim";
  WriteBytes(victim, "victim content");
  // The target path is a link to an existing file. Writing through it would change the victim, and
  // replacing it would remove the link, so both are checked afterwards.
  std::filesystem::create_symlink(victim, File());
  EXPECT_FALSE(downloader_.Download(server_.PageAddress(kPage), File()).succeeded);
  EXPECT_EQ(ReadBytes(victim), "victim content");
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
}

TEST_F(CurlDownloaderTest, AnAskedForStopEndsTheTransferAtOnce) {
  // The body comes slowly, so the transfer is still running when the stop is asked for.
  server_.RespondTrickle(LoopbackServer::PagePath(kPage), testing::kTrickleBytesPerSecond);
  int asked = 0;
  // The callback says no three times and yes the fourth time. A count of exactly 4 below shows
  // that it is not asked again after a yes. It refers to asked, which has to outlive the
  // downloader.
  CurlDownloader stopping(ShortDownloadLimits(), [&] { return ++asked > 3; });
  const DownloadResult result = stopping.Download(server_.PageAddress(kPage), File());
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.cause, "the download was stopped");
  EXPECT_TRUE(result.final);
  EXPECT_EQ(asked, 4);
  // Looking at the whole folder also finds a partial file under another name.
  EXPECT_TRUE(Entries(folder_.Path()).empty());
}

TEST_F(CurlDownloaderTest, APageUpToTheLimitArrivesWhole) {
  DownloadLimits limits = ShortDownloadLimits();
  // The limit is inclusive: a page of exactly this size arrives, and with the limit one byte lower
  // the same page fails.
  limits.maxPageBytes = SampleBytes(kPage).size();
  CurlDownloader limited(limits);
  EXPECT_TRUE(limited.Download(server_.PageAddress(kPage), File()).succeeded);
  limits.maxPageBytes -= 1;
  CurlDownloader tooSmall(limits);
  // File() returns a new path, so this names page.htm2 and leaves the fixture's path alone. A
  // second name is needed because page.htm now exists and would make the download fail for that
  // reason.
  const DownloadResult result = tooSmall.Download(server_.PageAddress(kPage), File() += "2");
  EXPECT_FALSE(result.succeeded);
  EXPECT_TRUE(result.final);
}

// A failed download, whatever the fault, leaves no file and says why. Besides the faults of the
// server, addresses that are not to be downloaded at all.
std::vector<DownloadFault> CurlFaults() {
  std::vector<DownloadFault> faults = DownloadFaults();
  // These two addresses are fixed and need nothing from the server, so their functions ignore both
  // arguments. The last two values are a piece of the expected cause and the expected final flag.
  faults.push_back(
      {"FileAddress",
       [](LoopbackServer&, const RefusingPort&) { return std::string("file:///etc/passwd"); }, 0,
       "file", true});
  faults.push_back({"MalformedAddress",
                    [](LoopbackServer&, const RefusingPort&) { return std::string("http://"); }, 0,
                    "URL", true});
  return faults;
}

// The base fixture is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in that base a second time.
class CurlDownloaderFaultTest : public CurlDownloaderTest,
                                public ::testing::WithParamInterface<DownloadFault> {
 protected:
  RefusingPort refusing_;
};

TEST_P(CurlDownloaderFaultTest, FailsAndLeavesNoFile) {
  const std::string address = GetParam().arrange(server_, refusing_);
  const DownloadResult result = downloader_.Download(address, File());
  EXPECT_FALSE(result.succeeded);
  EXPECT_THAT(result.cause, ::testing::HasSubstr(GetParam().cause));
  EXPECT_EQ(result.final, GetParam().final);
  // symlink_status does not follow links, so a dangling link left at the path would be noticed
  // too.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(File())));
  EXPECT_TRUE(Entries(folder_.Path()).empty());
}

// The case's name becomes the end of the test's name, so names must be unique among the shared
// faults and those added in CurlFaults.
INSTANTIATE_TEST_SUITE_P(Faults, CurlDownloaderFaultTest, ::testing::ValuesIn(CurlFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zumie
