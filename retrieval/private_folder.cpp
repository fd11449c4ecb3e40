#include "retrieval/private_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace zumie {
namespace {

constexpr char kFolderTemplate[] = "zumie-page-XXXXXX";

// The system's temporary folder; an error names the folder when the environment names one.
std::filesystem::path SystemTemporaryFolder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (!error) return folder;
  // The standard library's own error names no folder; TMPDIR is the one it tried first.
  const char* named = std::getenv("TMPDIR");
  throw std::filesystem::filesystem_error("cannot use the temporary folder",
                                          named != nullptr ? named : "", error);
}

}  // namespace

std::filesystem::path MakePrivateFolder(const std::filesystem::path& root) {
  const std::filesystem::path base = root.empty() ? SystemTemporaryFolder() : root;
  std::string name = (base / kFolderTemplate).string();
  // mkdtemp makes the folder with mode 0700 under a name no one else has.
  if (mkdtemp(name.data()) == nullptr) {
    throw std::filesystem::filesystem_error("cannot make the download folder", base,
                                            std::error_code(errno, std::generic_category()));
  }
  return name;
}

}  // namespace zumie
