#include "platform/program_directory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/files.h"

namespace zumie {
namespace {

TEST(ProgramDirectoryTest, IsTheFolderOfTheRunningProgramWhereverTheCurrentFolderIs) {
  // Made absolute from the folder the test starts in: under Wine, a Linux path names a folder
  // of the drive of the current folder.
  const std::filesystem::path expected = std::filesystem::absolute(ZUMIE_TEST_PROGRAM_DIR);
  testing::ScopedTempDir elsewhere;
  testing::ScopedCurrentDirectory inElsewhere(elsewhere.Path());
  const std::filesystem::path folder = ProgramDirectory();
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_TRUE(std::filesystem::equivalent(folder, expected)) << folder << " " << expected;
}

}  // namespace
}  // namespace zumie
