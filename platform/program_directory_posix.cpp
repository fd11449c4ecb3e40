/*
 * Finds the program's folder through /proc/self/exe, Linux's link to the running executable.
 */
#include "platform/program_directory.h"

namespace zumie {

std::filesystem::path ProgramDirectory() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

}  // namespace zumie
