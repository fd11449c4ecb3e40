/*
 * Asks the shell for the user's local application data folder and appends the store's subfolders
 * to it.
 */
#include <windows.h>
// After windows.h.
#include <knownfolders.h>
#include <shlobj.h>

#include <stdexcept>

#include "platform/store_folder.h"
#include "platform/translation.h"

namespace zumie {

std::filesystem::path DefaultStoreFolder() {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &path))) {
    // Copies the string, so folder stays valid once the shell's buffer is freed below.
    folder = path;
  }
  // Freed whether or not the call succeeded.
  CoTaskMemFree(path);
  if (folder.empty()) {
    throw std::runtime_error(
        ToUtf8(Tr("Windows names no local application data folder for the month store")));
  }
  return folder / L"zumie-comment" / L"cache";
}

}  // namespace zumie
