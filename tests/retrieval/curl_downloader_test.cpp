#include "retrieval/curl_downloader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "tests/support/files.h"
#include "tests/support/loopback_server.h"

namespace zumie {
namespace {

using testing::Entries;
using testing::LoopbackServer;
using testing::ReadBytes;
using testing::RefusingPort;
using testing::ScopedTempDir;
using testing::WriteBytes;

constexpr char kPage[] = "zumie200512.html";

// Limits under which a stalled download is given up after about a second. The speed is an
// average over the last seconds, so the bar is set above what the part sent before the stall adds.
DownloadLimits ShortLimits() {
  DownloadLimits limits;
  limits.connectTimeout = std::chrono::milliseconds(2000);
  limits.lowSpeedBytesPerSecond = 1000;
  limits.lowSpeedTime = std::chrono::seconds(1);
  return limits;
}

std::string SampleBytes(const char* name) {
  return ReadBytes(std::filesystem::path(ZUMIE_SAMPLES_DIR) / name);
}

class CurlDownloaderTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder_.Path() / "page.htm"; }

  ScopedTempDir folder_;
  LoopbackServer server_;
  CurlDownloader downloader_{ShortLimits()};
};

TEST_F(CurlDownloaderTest, DownloadsThePageByteForByte) {
  ASSERT_TRUE(downloader_.Download(server_.PageAddress(kPage), File()));
  EXPECT_EQ(ReadBytes(File()), SampleBytes(kPage));
  EXPECT_EQ(std::filesystem::status(File()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(CurlDownloaderTest, EmptyBodyLeavesAnEmptyFile) {
  server_.RespondBody(LoopbackServer::PagePath(kPage), "");
  ASSERT_TRUE(downloader_.Download(server_.PageAddress(kPage), File()));
  ASSERT_TRUE(std::filesystem::is_regular_file(File()));
  EXPECT_EQ(std::filesystem::file_size(File()), 0u);
}

TEST_F(CurlDownloaderTest, FollowsUpToTenRedirectsOverHttp) {
  for (int redirects : {10, 11}) {
    SCOPED_TRACE(redirects);
    const auto hop = [&](int i) {
      return "/hop" + std::to_string(redirects) + "-" + std::to_string(i);
    };
    for (int i = 0; i < redirects; ++i)
      server_.RespondRedirect(hop(i), server_.BaseUrl() + hop(i + 1));
    server_.RespondBody(hop(redirects), "arrived");
    const auto file = folder_.Path() / ("hops" + std::to_string(redirects));
    const bool downloaded = downloader_.Download(server_.BaseUrl() + hop(0), file);
    EXPECT_EQ(downloaded, redirects <= 10);
    EXPECT_EQ(std::filesystem::exists(file), redirects <= 10);
    if (downloaded) {
      EXPECT_EQ(ReadBytes(file), "arrived");
    }
  }
}

TEST_F(CurlDownloaderTest, NeverReplacesAnExistingFile) {
  WriteBytes(File(), "earlier content");
  EXPECT_FALSE(downloader_.Download(server_.PageAddress(kPage), File()));
  EXPECT_EQ(ReadBytes(File()), "earlier content");
}

TEST_F(CurlDownloaderTest, NeverFollowsALink) {
  const auto victim = folder_.Path() / "victim";
  WriteBytes(victim, "victim content");
  std::filesystem::create_symlink(victim, File());
  EXPECT_FALSE(downloader_.Download(server_.PageAddress(kPage), File()));
  EXPECT_EQ(ReadBytes(victim), "victim content");
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
}

// A failed download, whatever the fault, returns false and leaves no file.
struct FaultCase {
  const char* name;
  // Sets the fault up and returns the address to download.
  std::function<std::string(LoopbackServer&, const RefusingPort&)> arrange;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class CurlDownloaderFaultTest : public CurlDownloaderTest,
                                public ::testing::WithParamInterface<FaultCase> {
 protected:
  RefusingPort refusing_;
};

TEST_P(CurlDownloaderFaultTest, FailsAndLeavesNoFile) {
  const std::string address = GetParam().arrange(server_, refusing_);
  EXPECT_FALSE(downloader_.Download(address, File()));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(File())));
  EXPECT_TRUE(Entries(folder_.Path()).empty());
}

const std::string kPath = LoopbackServer::PagePath(kPage);

INSTANTIATE_TEST_SUITE_P(
    Faults, CurlDownloaderFaultTest,
    ::testing::Values(FaultCase{"NotFound",
                                [](LoopbackServer& s, const RefusingPort&) {
                                  s.RespondStatus(kPath, 404);
                                  return s.PageAddress(kPage);
                                }},
                      FaultCase{"ServerError",
                                [](LoopbackServer& s, const RefusingPort&) {
                                  s.RespondStatus(kPath, 500);
                                  return s.PageAddress(kPage);
                                }},
                      FaultCase{"MissingPage",
                                [](LoopbackServer& s, const RefusingPort&) {
                                  return s.PageAddress("zumie199901.html");
                                }},
                      FaultCase{"ConnectionRefused",
                                [](LoopbackServer&, const RefusingPort& r) {
                                  return r.BaseUrl() + LoopbackServer::PagePath(kPage);
                                }},
                      FaultCase{"CutOffMidway",
                                [](LoopbackServer& s, const RefusingPort&) {
                                  s.RespondCutOff(kPath, "<html><body>the first part", 4000);
                                  return s.PageAddress(kPage);
                                }},
                      FaultCase{"StalledBody",
                                [](LoopbackServer& s, const RefusingPort&) {
                                  s.RespondStalled(kPath, "<html><body>the first part", 4000);
                                  return s.PageAddress(kPage);
                                }},
                      FaultCase{"RedirectToFile",
                                [](LoopbackServer& s, const RefusingPort&) {
                                  s.RespondRedirect(kPath, "file:///etc/passwd");
                                  return s.PageAddress(kPage);
                                }},
                      FaultCase{"RedirectToItself",
                                [](LoopbackServer& s, const RefusingPort&) {
                                  s.RespondRedirect(kPath, s.PageAddress(kPage));
                                  return s.PageAddress(kPage);
                                }},
                      FaultCase{"FileAddress",
                                [](LoopbackServer&, const RefusingPort&) {
                                  return std::string("file:///etc/passwd");
                                }},
                      FaultCase{"MalformedAddress",
                                [](LoopbackServer&, const RefusingPort&) {
                                  return std::string("http://");
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zumie
