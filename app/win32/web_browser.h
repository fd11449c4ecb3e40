#pragma once

#include <string>

namespace zumie {

// Opens a web page in the user's browser.
class WebBrowser {
 public:
  virtual ~WebBrowser() = default;
  // Throws std::system_error when the page could not be opened.
  virtual void OpenPage(const std::wstring& address) = 0;
};

// The shell's browser: ShellExecuteW with the address as the file to open, no command line.
class ShellWebBrowser final : public WebBrowser {
 public:
  void OpenPage(const std::wstring& address) override;
};

}  // namespace zumie
