#include "platform/program_directory.h"

#include <windows.h>

#include <string>
#include <system_error>

#include "platform/win32_error.h"

namespace zumie {

std::filesystem::path ProgramDirectory() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(name.size());
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), size);
    if (length == 0) throw std::system_error(Win32ErrorCode(GetLastError()), "GetModuleFileNameW");
    // A name that does not fit is cut off and fills the whole buffer.
    if (length < size) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace zumie
