#include "app/win32/web_browser.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdint>
#include <system_error>

#include "platform/wide_text.h"
#include "platform/win32_error.h"

namespace zumie {

void ShellWebBrowser::OpenPage(const std::wstring& address) {
  const auto result = reinterpret_cast<std::intptr_t>(
      ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // A result of 32 or less is a failure, whose cause the last error tells.
  if (result <= 32) {
    throw std::system_error(Win32ErrorCode(GetLastError()),
                            "ShellExecuteW " + NarrowToUtf8(address));
  }
}

}  // namespace zumie
