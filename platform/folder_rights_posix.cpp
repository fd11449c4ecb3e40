#include "platform/folder_rights.h"

#include <unistd.h>

namespace zumie {

bool MayCreateFilesIn(const std::filesystem::path& folder) {
  // access() asks for the real user, and says no on a read-only mount even to root.
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace zumie
