#include <windows.h>
// After windows.h.
#include <knownfolders.h>
#include <shlobj.h>

#include <string>
#include <system_error>

#include "platform/install_place.h"

namespace zumie {
namespace {

std::filesystem::path KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
  // Freed whether or not the call succeeded.
  CoTaskMemFree(path);
  return folder;
}

// Whether the path lies in the folder or is it, comparing as Windows names files: without regard
// to case.
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
  if (folder.empty()) return false;
  std::error_code error;
  const std::wstring inner = std::filesystem::weakly_canonical(path, error).wstring();
  if (error || inner.empty()) return false;
  std::wstring outer = std::filesystem::weakly_canonical(folder, error).wstring();
  if (error) return false;
  if (!outer.empty() && outer.back() != L'\\') outer += L'\\';
  const std::wstring innerSlash = inner.back() == L'\\' ? inner : inner + L'\\';
  if (innerSlash.size() < outer.size()) return false;
  return CompareStringOrdinal(innerSlash.c_str(), static_cast<int>(outer.size()), outer.c_str(),
                              static_cast<int>(outer.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

bool IsInstalledProgramFolder(const std::filesystem::path& folder) {
  return IsWithin(folder, KnownFolder(FOLDERID_ProgramFiles)) ||
         IsWithin(folder, KnownFolder(FOLDERID_ProgramFilesX86));
}

}  // namespace zumie
