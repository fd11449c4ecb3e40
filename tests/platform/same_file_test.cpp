/*
 * Puts real files into a temporary folder and asks SameFile about pairs of paths into it: two
 * names of one file, names of different files, and names where nothing exists yet. The first test
 * gathers pairs with their expected answers, adds those through symbolic links if the system lets
 * them be made, and asks about each pair in both orders. The second sets relative paths against
 * the working folder.
 */
#include "platform/same_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "tests/support/files.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;

TEST(SameFileTest, SeesThroughLinksAndDotDotAndTellsOtherFilesApart) {
  testing::ScopedTempDir folder;
  const fs::path file = folder.Path() / "aliases.txt";
  const fs::path other = folder.Path() / "other.txt";
  testing::WriteBytes(file, "ken = Ｋｅｎ\n");
  // The same bytes as the first file, so that a comparison by content would fail the case that
  // tells the two apart.
  testing::WriteBytes(other, "ken = Ｋｅｎ\n");
  fs::create_directory(folder.Path() / "sub");
  const fs::path hardLink = folder.Path() / "sub" / "hard.txt";
  fs::create_hard_link(file, hardLink);

  struct Case {
    fs::path a;
    fs::path b;
    bool same;
  };
  std::vector<Case> cases = {
      {file, file, true},
      {file, folder.Path() / "sub" / ".." / "aliases.txt", true},
      {file, hardLink, true},
      {file, other, false},
      // Neither there yet: the same place however it is spelled.
      {folder.Path() / "new.csv", folder.Path() / "sub" / ".." / "." / "new.csv", true},
      {folder.Path() / "new.csv", folder.Path() / "new.svg", false},
      // One there, one not.
      {file, folder.Path() / "new.csv", false},
  };
  // A symbolic link needs a right that Windows gives few users.
  std::error_code refused;
  fs::create_symlink(file, folder.Path() / "link.txt", refused);
  if (!refused) {
    cases.push_back({folder.Path() / "link.txt", file, true});
    fs::create_directory_symlink(folder.Path() / "sub", folder.Path() / "sublink", refused);
    if (!refused) {
      // The file is not there, so only its folder can show that both paths lead to one place.
      cases.push_back(
          {folder.Path() / "sublink" / "new.csv", folder.Path() / "sub" / "new.csv", true});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a.string() + " and " + c.b.string());
    EXPECT_EQ(SameFile(c.a, c.b), c.same);
    EXPECT_EQ(SameFile(c.b, c.a), c.same);
  }
}

TEST(SameFileTest, ARelativePathIsTheFileInTheWorkingFolder) {
  testing::ScopedTempDir folder;
  testing::WriteBytes(folder.Path() / "out.csv", "old");
  const fs::path before = fs::current_path();
  fs::current_path(folder.Path());
  EXPECT_TRUE(SameFile("out.csv", folder.Path() / "out.csv"));
  EXPECT_TRUE(SameFile("new.csv", folder.Path() / "new.csv"));
  EXPECT_FALSE(SameFile("new.csv", "out.csv"));
  // The working folder belongs to the whole process, and Windows does not remove a folder in use
  // as one, so it is set back before the temporary folder's object ends.
  fs::current_path(before);
}

}  // namespace
}  // namespace zumie
