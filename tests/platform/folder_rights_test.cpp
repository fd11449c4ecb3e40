/*
 * Checks whether MayCreateFilesIn tells folders that take new files from missing or read-only
 * ones, and that asking leaves no file behind.
 */
#include "platform/folder_rights.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/file_rights.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

TEST(FolderRightsTest, TheUsersOwnFolderTakesFilesAndTheAnswerLeavesNothingInIt) {
  testing::ScopedTempDir folder;
  EXPECT_TRUE(MayCreateFilesIn(folder.Path()));
  EXPECT_TRUE(testing::Entries(folder.Path()).empty());
}

TEST(FolderRightsTest, AFolderThatIsNotThereTakesNone) {
  testing::ScopedTempDir folder;
  EXPECT_FALSE(MayCreateFilesIn(folder.Path() / "not-there"));
}

TEST(FolderRightsTest, AReadOnlyFolderTakesNone) {
  testing::ScopedTempDir folder;
  if (!testing::MakeUnwritable(folder.Path())) GTEST_SKIP() << testing::kCannotMakeUnwritable;
  // Asked while the folder is still unwritable; Unmount then runs before the folder's own
  // destructor.
  const bool may = MayCreateFilesIn(folder.Path());
  testing::Unmount(folder.Path());
  EXPECT_FALSE(may);
}

}  // namespace
}  // namespace zumie
