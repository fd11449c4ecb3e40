#pragma once

#include <windows.h>
// aclapi.h needs windows.h before it.
#include <aclapi.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace zumie::testing {

// Why a test is skipped when MakeUnwritable could not do its work.
inline constexpr char kCannotMakeUnwritable[] =
    "Windows lets anyone add files to a read-only folder, and Wine run by root ignores a "
    "folder's permissions";

// Makes a file read-only, as Windows' own read-only mark. Returns false for a folder, which that
// mark does not close.
[[nodiscard]] inline bool MakeUnwritable(const std::filesystem::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  return SetFileAttributesW(file.c_str(), attributes | FILE_ATTRIBUTE_READONLY) != 0;
}

// The error that opening a file MakeUnwritable made meets.
inline std::errc UnwritableError() { return std::errc::permission_denied; }

// Takes MakeUnwritable's mark off again, so that the file's folder can be removed.
inline void Unmount(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  }
}

// Whether every entry of the folder's access list allows and is for the user or the system
// itself, and one is for the user (Wine shows the system beside the user of a mode 0700).
inline bool OnlyTheUserMayEnter(const std::filesystem::path& folder) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  alignas(TOKEN_USER) unsigned char user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  const BOOL known = GetTokenInformation(token, TokenUser, user, sizeof user, &size);
  CloseHandle(token);
  unsigned char system[SECURITY_MAX_SID_SIZE];
  size = sizeof system;
  if (!known || !CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &size)) return false;
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &acl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  bool forUser = false;
  bool othersShut = acl != nullptr;
  for (DWORD i = 0; othersShut && i < acl->AceCount; ++i) {
    void* entry = nullptr;
    GetAce(acl, i, &entry);
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    const bool isUser = EqualSid(sid, reinterpret_cast<TOKEN_USER*>(user)->User.Sid) != 0;
    othersShut =
        allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && (isUser || EqualSid(sid, system));
    forUser = forUser || isUser;
  }
  LocalFree(descriptor);
  return othersShut && forUser;
}

// Windows mounts no small file system over a folder: Refusal says so.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::filesystem::path&) {}

  const std::string& Refusal() const { return refusal_; }

 private:
  std::string refusal_ = "Windows mounts no small file system over a folder";
};

}  // namespace zumie::testing
