#include "platform/same_file.h"

#include <windows.h>

#include <optional>
#include <string>
#include <system_error>

namespace zumie {
namespace {

struct FileIdentity {
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
};

// The file's identity, or nothing when it cannot be opened (it does not exist). Opened for no
// access, with every sharing, so that a file another program holds open is still asked; a
// folder opens only with backup semantics.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  const HANDLE file =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                      information.nFileIndexLow};
}

}  // namespace

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::optional<FileIdentity> first = IdentityOf(a);
  const std::optional<FileIdentity> second = IdentityOf(b);
  if (first || second) {
    return first && second && first->volume == second->volume &&
           first->indexHigh == second->indexHigh && first->indexLow == second->indexLow;
  }
  const std::wstring firstFull = ResolvedPath(a).wstring();
  const std::wstring secondFull = ResolvedPath(b).wstring();
  return CompareStringOrdinal(firstFull.c_str(), static_cast<int>(firstFull.size()),
                              secondFull.c_str(), static_cast<int>(secondFull.size()),
                              TRUE) == CSTR_EQUAL;
}

}  // namespace zumie
