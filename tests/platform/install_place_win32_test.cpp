#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/install_place.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;

// Under Program Files, in any case of its name, is an install; a folder that merely begins alike,
// or the user's own folder, is not.
TEST(InstallPlaceTest, AFolderUnderProgramFilesIsAnInstall) {
  const char* programFiles = std::getenv("ProgramFiles");
  ASSERT_NE(programFiles, nullptr);
  const fs::path root(programFiles);
  EXPECT_TRUE(IsInstalledProgramFolder(root / "zumie-comment"));
  EXPECT_TRUE(IsInstalledProgramFolder(root));
  std::string upper = root.string();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(IsInstalledProgramFolder(fs::path(upper) / "zumie-comment"));
  EXPECT_FALSE(IsInstalledProgramFolder(fs::path(root.string() + " Extra") / "zumie-comment"));
  EXPECT_FALSE(IsInstalledProgramFolder(fs::temp_directory_path() / "zumie-comment"));
}

}  // namespace
}  // namespace zumie
