// The replacing file opener's behaviour on every platform; output_file_posix_test.cpp and
// output_file_win32_test.cpp hold what only one platform has.

#include "export/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/export/output_file_checks.h"
#include "tests/support/file_faults.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;
using testing::kNew;
using testing::kOld;
using testing::ReadBytes;
using testing::Replace;
using testing::SortedEntries;
using testing::WriteBytes;

TEST(OutputFileTest, ANewFileIsCreatedWithTheBytes) {
  testing::ScopedTempDir folder;
  const fs::path target = folder.Path() / "out.csv";

  Replace(target, kNew);

  EXPECT_EQ(ReadBytes(target), kNew);
  EXPECT_EQ(SortedEntries(folder.Path()), std::vector<std::string>{"out.csv"});
}

TEST(OutputFileTest, TheOldFileStaysWholeUntilTheCommitPutsTheNewOneInItsPlace) {
  testing::ScopedTempDir folder;
  const fs::path target = folder.Path() / "setting.csv";
  WriteBytes(target, kOld);

  ReplacingFileOpener opener;
  const auto file = opener.Open(target);
  file->Write(kNew);
  file->Flush();
  // The bytes go to a temporary file beside the target, flushed or not.
  EXPECT_EQ(ReadBytes(target), kOld);
  EXPECT_EQ(testing::Entries(folder.Path()).size(), 2u);
  file->Commit();

  EXPECT_EQ(ReadBytes(target), kNew);
  EXPECT_EQ(SortedEntries(folder.Path()), std::vector<std::string>{"setting.csv"});
}

// An existing file named relative to the working folder, as a user types it, with or without a
// folder before its name.
TEST(OutputFileTest, AnExistingFileGivenByARelativePathIsReplaced) {
  testing::ScopedTempDir folder;
  fs::create_directory(folder.Path() / "wd");
  const fs::path before = fs::current_path();
  fs::current_path(folder.Path());
  for (const fs::path& relative : {fs::path("x.csv"), fs::path("wd/x.csv")}) {
    SCOPED_TRACE(relative.string());
    WriteBytes(relative, kOld);
    EXPECT_NO_THROW(Replace(relative, kNew));
    EXPECT_EQ(ReadBytes(folder.Path() / relative), kNew);
  }
  fs::current_path(before);
  EXPECT_EQ(SortedEntries(folder.Path()), (std::vector<std::string>{"wd", "x.csv"}));
  EXPECT_EQ(SortedEntries(folder.Path() / "wd"), std::vector<std::string>{"x.csv"});
}

// A write that fails midway, and a file given up before its commit: the old file is left whole and
// the temporary goes.
TEST(OutputFileTest, AnUncommittedFileLeavesTheOldOneWholeAndNothingBeside) {
  for (const bool failsMidway : {true, false}) {
    SCOPED_TRACE(failsMidway ? "fails midway" : "never committed");
    testing::ScopedTempDir folder;
    const fs::path target = folder.Path() / "setting.csv";
    WriteBytes(target, kOld);
    {
      testing::FailingMidwayOpener opener(target, failsMidway ? 10 : sizeof kNew);
      const auto file = opener.Open(target);
      if (failsMidway) {
        EXPECT_THROW(file->Write(kNew), std::system_error);
      } else {
        file->Write(kNew);
      }
    }
    EXPECT_EQ(ReadBytes(target), kOld);
    EXPECT_EQ(SortedEntries(folder.Path()), std::vector<std::string>{"setting.csv"});
  }
}

// Each case makes the target in the folder and gives the error Open must refuse it with, or
// nothing when this machine cannot make such a target.
struct Refusal {
  const char* name;
  std::function<std::optional<std::errc>(const fs::path& folder, fs::path& target)> make;
  friend void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }
};

class OpenRefusesTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(OpenRefusesTest, BeforeAnythingIsWrittenAndLeavesTheFolderAsItWas) {
  testing::ScopedTempDir folder;
  fs::path target = folder.Path() / "out.csv";
  const std::optional<std::errc> expected = GetParam().make(folder.Path(), target);
  if (!expected) GTEST_SKIP() << testing::kCannotMakeUnwritable;

  testing::ExpectOpenRefused(folder.Path(), target, *expected);

  testing::Unmount(target);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OpenRefusesTest,
    ::testing::Values(Refusal{"Directory",
                              [](const fs::path&, fs::path& target) {
                                fs::create_directory(target);
                                WriteBytes(target / "inside.txt", kOld);
                                return std::errc::is_a_directory;
                              }},
                      Refusal{"Unwritable",
                              [](const fs::path&, fs::path& target) -> std::optional<std::errc> {
                                WriteBytes(target, kOld);
                                if (!testing::MakeUnwritable(target)) return std::nullopt;
                                return testing::UnwritableError();
                              }},
                      Refusal{"MissingFolder",
                              [](const fs::path& folder, fs::path& target) {
                                target = folder / "missing" / "out.csv";
                                return std::errc::no_such_file_or_directory;
                              }}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zumie
