/*
 * Picks the cache folder from the environment, read afresh at each call, and creates nothing.
 */
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/store_folder.h"
#include "platform/translation.h"

namespace zumie {

std::filesystem::path DefaultStoreFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // An empty value makes a path that is not absolute, so it falls through to HOME as a relative
  // one does.
  if (cache != nullptr && std::filesystem::path(cache).is_absolute()) {
    return std::filesystem::path(cache) / "zumie-comment";
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    throw std::runtime_error(
        ToUtf8(Tr("neither XDG_CACHE_HOME nor HOME is set, so the month store has no folder")));
  }
  return std::filesystem::path(home) / ".cache" / "zumie-comment";
}

}  // namespace zumie
