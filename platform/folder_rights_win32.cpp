#include <windows.h>

#include "platform/folder_rights.h"

namespace zumie {

bool MayCreateFilesIn(const std::filesystem::path& folder) {
  // No rights query matches what CreateFileW will do (access lists, read-only media), so a
  // uniquely named empty file is made and removed.
  wchar_t probe[MAX_PATH];
  if (GetTempFileNameW(folder.c_str(), L"zum", 0, probe) == 0) return false;
  return DeleteFileW(probe) != 0;
}

}  // namespace zumie
