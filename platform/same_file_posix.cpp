/*
 * Compares files by their stat identity, and by resolved path only when neither stat succeeds.
 */
#include "platform/same_file.h"

#include <sys/stat.h>

#include <system_error>

namespace zumie {

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat first {};
  struct stat second {};
  const bool firstExists = stat(a.c_str(), &first) == 0;
  const bool secondExists = stat(b.c_str(), &second) == 0;
  if (firstExists || secondExists) {
    // Inode numbers repeat across filesystems, so the device must match too.
    return firstExists && secondExists && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
  }
  return ResolvedPath(a) == ResolvedPath(b);
}

}  // namespace zumie
