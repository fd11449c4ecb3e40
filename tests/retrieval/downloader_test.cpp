#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/retrieval/downloader_fixture.h"

namespace zumie {
namespace {

using loopback::LoopbackServer;
using loopback::RefusingPort;
using testing::DownloaderTest;
using testing::DownloadFault;
using testing::DownloadFaults;
using testing::Entries;
using testing::ReadBytes;
using testing::SampleBytes;
using testing::ShortDownloadLimits;
using testing::WriteBytes;

TEST_F(DownloaderTest, DownloadsThePageByteForByte) {
  const DownloadResult result = downloader_.Download(server_.PageAddress(kPage), File());
  ASSERT_TRUE(result.succeeded);
  EXPECT_EQ(result.cause, "");
  EXPECT_EQ(ReadBytes(File()), SampleBytes(kPage));
}

TEST_F(DownloaderTest, EmptyBodyLeavesAnEmptyFile) {
  server_.RespondBody(LoopbackServer::PagePath(kPage), "");
  ASSERT_TRUE(downloader_.Download(server_.PageAddress(kPage), File()).succeeded);
  ASSERT_TRUE(std::filesystem::is_regular_file(File()));
  EXPECT_EQ(std::filesystem::file_size(File()), 0u);
}

TEST_F(DownloaderTest, FollowsUpToTenRedirectsOverHttp) {
  for (int redirects : {10, 11}) {
    SCOPED_TRACE(redirects);
    const auto hop = [&](int i) {
      return "/hop" + std::to_string(redirects) + "-" + std::to_string(i);
    };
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

// Locations of each form a server may send: a path from the root, a path from the page's folder,
// an address without its scheme, and a whole address.
TEST_F(DownloaderTest, FollowsRelativeRedirects) {
  const std::string host = server_.BaseUrl().substr(std::string("http:").size());
  server_.RespondRedirect("/moved/first", "/moved/second");
  server_.RespondRedirect("/moved/second", "third?month=200512");
  server_.RespondRedirect("/moved/third", host + "/fourth");
  server_.RespondRedirect("/fourth", server_.BaseUrl() + "/moved/fifth");
  server_.RespondBody("/moved/fifth", "arrived");
  ASSERT_TRUE(downloader_.Download(server_.BaseUrl() + "/moved/first", File()).succeeded);
  EXPECT_EQ(ReadBytes(File()), "arrived");
  EXPECT_EQ(server_.RequestCount("/moved/third"), 1);
}

TEST_F(DownloaderTest, NeverReplacesAnExistingFile) {
  WriteBytes(File(), "earlier content");
  EXPECT_FALSE(downloader_.Download(server_.PageAddress(kPage), File()).succeeded);
  EXPECT_EQ(ReadBytes(File()), "earlier content");
}

TEST_F(DownloaderTest, AnAskedForStopEndsTheTransferAtOnce) {
  server_.RespondTrickle(LoopbackServer::PagePath(kPage), testing::kTrickleBytesPerSecond);
  int asked = 0;
  PlatformDownloader stopping(ShortDownloadLimits(), [&] { return ++asked > 3; });
  const DownloadResult result = stopping.Download(server_.PageAddress(kPage), File());
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.cause, "the download was stopped");
  EXPECT_TRUE(result.final);
  EXPECT_EQ(asked, 4);
  EXPECT_TRUE(Entries(folder_.Path()).empty());
}

TEST_F(DownloaderTest, APageUpToTheLimitArrivesWhole) {
  DownloadLimits limits = ShortDownloadLimits();
  limits.maxPageBytes = SampleBytes(kPage).size();
  PlatformDownloader limited(limits);
  EXPECT_TRUE(limited.Download(server_.PageAddress(kPage), File()).succeeded);
  limits.maxPageBytes -= 1;
  PlatformDownloader tooSmall(limits);
  const DownloadResult result = tooSmall.Download(server_.PageAddress(kPage), File() += "2");
  EXPECT_FALSE(result.succeeded);
  EXPECT_TRUE(result.final);
}

// A gzip body arrives inflated, and the size limit counts its inflated bytes.
TEST_F(DownloaderTest, InflatesAGzipBodyAndCountsTheLimitAfterIt) {
  constexpr std::uint64_t kInflated = 300'000;
  server_.RespondGzipBomb(LoopbackServer::PagePath(kPage), kInflated);
  DownloadLimits limits = ShortDownloadLimits();
  limits.maxPageBytes = kInflated;
  PlatformDownloader limited(limits);
  ASSERT_TRUE(limited.Download(server_.PageAddress(kPage), File()).succeeded);
  EXPECT_EQ(ReadBytes(File()), std::string(kInflated, ' '));
  limits.maxPageBytes -= 1;
  PlatformDownloader tooSmall(limits);
  const DownloadResult result = tooSmall.Download(server_.PageAddress(kPage), File() += "2");
  EXPECT_FALSE(result.succeeded);
  EXPECT_THAT(result.cause, ::testing::HasSubstr("larger than the limit"));
  EXPECT_TRUE(result.final);
}

// A failed download, whatever the fault, leaves no file and says why. Besides the faults of the
// server, addresses that are not to be downloaded at all.
std::vector<DownloadFault> AddressFaults() {
  std::vector<DownloadFault> faults = DownloadFaults();
  faults.push_back(
      {"FileAddress",
       [](LoopbackServer&, const RefusingPort&) { return std::string("file:///etc/passwd"); }, 0,
       "file", true});
  faults.push_back({"MalformedAddress",
                    [](LoopbackServer&, const RefusingPort&) { return std::string("http://"); }, 0,
                    testing::CauseOf("URL", "error 12005"), true});
  return faults;
}

class DownloaderFaultTest : public DownloaderTest,
                            public ::testing::WithParamInterface<DownloadFault> {
 protected:
  RefusingPort refusing_;
};

TEST_P(DownloaderFaultTest, FailsAndLeavesNoFile) {
  const std::string address = GetParam().arrange(server_, refusing_);
  const DownloadResult result = downloader_.Download(address, File());
  EXPECT_FALSE(result.succeeded);
  EXPECT_THAT(result.cause, ::testing::HasSubstr(GetParam().cause));
  EXPECT_EQ(result.final, GetParam().final);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(File())));
  EXPECT_TRUE(Entries(folder_.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, DownloaderFaultTest, ::testing::ValuesIn(AddressFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zumie
