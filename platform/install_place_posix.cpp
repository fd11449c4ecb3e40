#include "platform/install_place.h"

#include <system_error>

namespace zumie {

bool IsInstalledProgramFolder(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path marker =
      folder.parent_path() / "share" / "doc" / "zumie-comment" / "copyright";
  // With the error_code overload, a failed lookup gives false instead of an exception.
  return std::filesystem::is_regular_file(marker, error);
}

}  // namespace zumie
