// What the downloader promises of the page file where POSIX modes and symbolic links are at hand.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/retrieval/downloader_fixture.h"

namespace zumie {
namespace {

using testing::DownloaderTest;
using testing::ReadBytes;
using testing::WriteBytes;

TEST_F(DownloaderTest, CreatesThePageForItsOwnerOnly) {
  ASSERT_TRUE(downloader_.Download(server_.PageAddress(kPage), File()).succeeded);
  EXPECT_EQ(std::filesystem::status(File()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(DownloaderTest, NeverFollowsALink) {
  const auto victim = folder_.Path() / "victim";
  WriteBytes(victim, "victim content");
  std::filesystem::create_symlink(victim, File());
  EXPECT_FALSE(downloader_.Download(server_.PageAddress(kPage), File()).succeeded);
  EXPECT_EQ(ReadBytes(victim), "victim content");
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
}

}  // namespace
}  // namespace zumie
