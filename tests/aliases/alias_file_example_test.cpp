/*
 * Checks that the example alias file parses, merges no names as delivered, and is written only
 * where no file exists yet.
 */
#include "aliases/alias_file_example.h"

#include <gtest/gtest.h>

#include "aliases/alias_set.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

// The example merges nothing until a line of it is taken out of its comment.
TEST(AliasFileExampleTest, IsMadeOnceAndReadsAsNoGroupUntilAnExampleLineIsUsed) {
  EXPECT_TRUE(AliasSet::Read(AliasFileExample()).empty());
  std::string used = AliasFileExample();
  // Removes just the "# " before the line. If the example lost that line, find would return npos
  // and replace would throw.
  used.replace(used.find("# ken ="), 2, "");
  const AliasSet set = AliasSet::Read(used);
  ASSERT_EQ(set.Groups().size(), 1u);
  EXPECT_EQ(set.Groups()[0].names, (std::vector<Text>{U"ken", U"Ｋｅｎ", U"けん", U"KEN"}));

  testing::ScopedTempDir folder;
  const std::filesystem::path file = folder.Path() / kAliasFileName;
  EXPECT_TRUE(CreateAliasFileIfMissing(file));
  EXPECT_EQ(testing::ReadBytes(file), AliasFileExample());
  // Different content shows that the second call leaves a user's file alone.
  testing::WriteBytes(file, "ken = KEN\n");
  EXPECT_FALSE(CreateAliasFileIfMissing(file));
  EXPECT_EQ(testing::ReadBytes(file), "ken = KEN\n");
  EXPECT_THROW(CreateAliasFileIfMissing(folder.Path() / "no-such-folder" / kAliasFileName),
               std::runtime_error);
}

}  // namespace
}  // namespace zumie
