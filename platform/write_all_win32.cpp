#include "platform/write_all.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "platform/win32_error.h"

namespace zumie {

bool WriteAll(FileHandle file, std::string_view bytes) {
  // One call takes at most a DWORD's worth; 1 GiB keeps each well inside it.
  constexpr std::size_t kMaxChunk = std::size_t{1} << 30;
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min(bytes.size(), kMaxChunk));
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    // A pipe in non-blocking mode whose buffer is full takes nothing and reports success.
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

std::error_code WriteAllFailure() { return Win32ErrorCode(GetLastError()); }

}  // namespace zumie
