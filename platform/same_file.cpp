/*
 * Resolves paths for comparison, falling back to purely lexical forms when the filesystem reports
 * an error.
 */
#include "platform/same_file.h"

#include <system_error>

namespace zumie {

std::filesystem::path ResolvedPath(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path.lexically_normal();
  // weakly_canonical accepts a tail that does not exist yet, where canonical would fail.
  std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : resolved;
}

}  // namespace zumie
