/*
 * Follows the folder that a TemporaryPageFile makes for its page: its place under the root and its
 * rights, its removal with the object, and the error when the root cannot hold it.
 */
#include "retrieval/temporary_page_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_rights.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;
using testing::Entries;
using testing::ScopedTempDir;
using testing::WriteBytes;

TEST(TemporaryPageFileTest, EachFetchHasAFolderOfItsOwnThatOnlyTheUserMayEnter) {
  ScopedTempDir root;
  {
    // Both objects end with this inner scope while root still stands, so the check after it sees
    // what their destructors leave, even with a page written.
    TemporaryPageFile first(root.Path());
    TemporaryPageFile second(root.Path());
    const fs::path folder = first.Path().parent_path();
    EXPECT_EQ(folder.parent_path(), root.Path());
    EXPECT_NE(second.Path().parent_path(), folder);
    EXPECT_TRUE(testing::OnlyTheUserMayEnter(folder));
    EXPECT_FALSE(first.Exists());
    // As the downloader writes it.
    WriteBytes(first.Path(), "<html>");
    EXPECT_TRUE(first.Exists());
    EXPECT_EQ(Entries(root.Path()).size(), 2u);
  }
  EXPECT_TRUE(Entries(root.Path()).empty());
}

TEST(TemporaryPageFileTest, AnEmptyRootStandsForTheSystemsTemporaryFolder) {
  // The page lies two levels below the root, hence parent_path() twice.
  TemporaryPageFile page({});
  // Compared with a separator at the end, which the system's name of the folder may have or not.
  EXPECT_EQ(page.Path().parent_path().parent_path() / "", fs::temp_directory_path() / "");
}

TEST(TemporaryPageFileTest, ARootThatCannotBeUsedIsNamedInTheError) {
  ScopedTempDir root;
  const fs::path file = root.Path() / "file";
  WriteBytes(file, "");
  // One root does not exist, the other is a regular file.
  for (const fs::path& unusable : {root.Path() / "missing", file}) {
    try {
      TemporaryPageFile page(unusable);
      ADD_FAILURE() << "a folder was made under " << unusable;
    } catch (const fs::filesystem_error& error) {
      EXPECT_EQ(error.path1(), unusable);
      EXPECT_THAT(error.what(), ::testing::HasSubstr(unusable.string()));
    }
  }
  // The failed constructors must leave nothing behind, nor create the missing root.
  EXPECT_EQ(Entries(root.Path()), std::vector<std::string>{"file"});
}

}  // namespace
}  // namespace zumie
