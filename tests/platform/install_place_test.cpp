#include "platform/install_place.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/files.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;

TEST(InstallPlaceTest, ABinFolderBesideTheInstalledCopyrightFileIsAnInstall) {
  testing::ScopedTempDir prefix;
  fs::create_directories(prefix.Path() / "bin");
  // The same folder is asked about before and after the file is written, so only the file can
  // change the answer.
  EXPECT_FALSE(IsInstalledProgramFolder(prefix.Path() / "bin"));

  fs::create_directories(prefix.Path() / "share" / "doc" / "zumie-comment");
  testing::WriteBytes(prefix.Path() / "share" / "doc" / "zumie-comment" / "copyright", "");
  EXPECT_TRUE(IsInstalledProgramFolder(prefix.Path() / "bin"));
  // A build tree's folders hold no such file.
  EXPECT_FALSE(IsInstalledProgramFolder(prefix.Path() / "share" / "doc"));
}

}  // namespace
}  // namespace zumie
