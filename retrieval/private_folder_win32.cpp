#include "retrieval/private_folder.h"

#include <windows.h>
// sddl.h needs windows.h before it.
#include <sddl.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "common/win32_error.h"

namespace zumie {
namespace {

// Names drawn before giving up, should each be taken already.
constexpr int kMaxAttempts = 100;

struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

[[noreturn]] void ThrowLastError(const std::filesystem::path& base) {
  throw std::filesystem::filesystem_error("cannot make the download folder", base,
                                          Win32ErrorCode(GetLastError()));
}

// A security descriptor that gives the user, and no one else, full access to the folder and to
// everything made in it: the rights of a POSIX mode 0700.
std::unique_ptr<void, LocalFreer> UserOnlyDescriptor(const std::filesystem::path& base) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) ThrowLastError(base);
  alignas(TOKEN_USER) unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  const BOOL known = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
  const DWORD error = GetLastError();
  CloseHandle(token);
  SetLastError(error);
  wchar_t* sid = nullptr;
  if (!known || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
    ThrowLastError(base);
  }
  const std::unique_ptr<void, LocalFreer> sidText(sid);
  // Protected: nothing is inherited from the root folder.
  const std::wstring sddl = L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    ThrowLastError(base);
  }
  return std::unique_ptr<void, LocalFreer>(descriptor);
}

std::filesystem::path SystemTemporaryFolder() {
  std::wstring folder(MAX_PATH + 1, L'\0');
  for (;;) {
    // The length without the final zero, or the size needed with it when the buffer is too short.
    const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0) ThrowLastError({});
    if (length < folder.size()) {
      folder.resize(length);
      return folder;
    }
    folder.resize(length);
  }
}

}  // namespace

std::filesystem::path MakePrivateFolder(const std::filesystem::path& root) {
  const std::filesystem::path base = root.empty() ? SystemTemporaryFolder() : root;
  const std::unique_ptr<void, LocalFreer> descriptor = UserOnlyDescriptor(base);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
  std::random_device random;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    wchar_t name[32];
    std::swprintf(name, std::size(name), L"zumie-page-%08x", random());
    const std::filesystem::path folder = base / name;
    // Fails on any folder or file of that name: an existing folder is never taken over.
    if (CreateDirectoryW(folder.c_str(), &attributes)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  ThrowLastError(base);
}

}  // namespace zumie
