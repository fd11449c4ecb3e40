/*
 * Holds the old and new contents and the replace, list and refuse steps that the output file tests
 * share.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "export/output_file.h"
#include "tests/support/files.h"

namespace zumie::testing {

inline constexpr char kOld[] = "old,9,2004/01\r\n";
inline constexpr char kNew[] = "new,3,2005/12\r\nnext,1,2005/12\r\n";

// The target changes only at Commit; an exception from any step passes to the caller, which some
// tests rely on.
inline void Replace(const std::filesystem::path& path, const std::string& bytes) {
  ReplacingFileOpener opener;
  const auto file = opener.Open(path);
  file->Write(bytes);
  file->Commit();
}

// Sorted so that a whole listing can be compared with an expected one.
inline std::vector<std::string> SortedEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names = Entries(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// Open refuses the target in the folder with the error, names the folder, and leaves the folder as
// it was.
inline void ExpectOpenRefused(const std::filesystem::path& folder,
                              const std::filesystem::path& target, std::errc expected) {
  // Taken before Open, so a temporary file left by a refused Open shows as a difference.
  const std::vector<std::string> before = SortedEntries(folder);
  ReplacingFileOpener opener;
  try {
    opener.Open(target);
    // Records the failure without throwing, so the folder is still compared below.
    ADD_FAILURE() << "Open accepted " << target;
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), expected) << error.what();
    EXPECT_THAT(error.what(), ::testing::HasSubstr(folder.string()));
  }
  EXPECT_EQ(SortedEntries(folder), before);
}

}  // namespace zumie::testing
