/*
 * Ties a download file's folder to an object's lifetime: the constructor makes it, the destructor
 * removes it with whatever was written there.
 */
#include "retrieval/temporary_page_file.h"

#include <system_error>

#include "retrieval/private_folder.h"

namespace zumie {
namespace {

constexpr char kFileName[] = "page.htm";

}  // namespace

TemporaryPageFile::TemporaryPageFile(const std::filesystem::path& root)
    : folder_(MakePrivateFolder(root)), file_(folder_ / kFileName) {}

TemporaryPageFile::~TemporaryPageFile() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool TemporaryPageFile::Exists() const {
  std::error_code error;
  // A missing file or a failed query yields another type, so both give false.
  return std::filesystem::symlink_status(file_, error).type() ==
         std::filesystem::file_type::regular;
}

void TemporaryPageFile::Delete() {
  // remove reports an absent file by returning false, not by throwing.
  if (!std::filesystem::remove(file_)) {
    throw std::filesystem::filesystem_error(
        "cannot delete the download file", file_,
        std::make_error_code(std::errc::no_such_file_or_directory));
  }
}

}  // namespace zumie
