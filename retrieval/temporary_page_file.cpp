#include "retrieval/temporary_page_file.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace zumie {
namespace {

constexpr char kFolderTemplate[] = "zumie-page-XXXXXX";
constexpr char kFileName[] = "page.htm";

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

}  // namespace

TemporaryPageFile::TemporaryPageFile(const std::filesystem::path& root)
    : folder_(MakePrivateFolder(root)), file_(folder_ / kFileName) {}

TemporaryPageFile::~TemporaryPageFile() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool TemporaryPageFile::Exists() const {
  std::error_code error;
  return std::filesystem::symlink_status(file_, error).type() ==
         std::filesystem::file_type::regular;
}

void TemporaryPageFile::Delete() {
  if (!std::filesystem::remove(file_)) {
    throw std::filesystem::filesystem_error(
        "cannot delete the download file", file_,
        std::make_error_code(std::errc::no_such_file_or_directory));
  }
}

}  // namespace zumie
