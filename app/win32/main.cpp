#include <windows.h>
// After windows.h, which they need.
#include <shellapi.h>
#include <shlobj.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "app/controller/window_options.h"
#include "app/form/web_addresses.h"
#include "app/win32/web_browser.h"
#include "app/win32/win32_form.h"
#include "common/text.h"
#include "export/output_file.h"
#include "platform/program_directory.h"
#include "platform/steady_tick_clock.h"
#include "platform/wide_text.h"
#include "retrieval/http_downloader.h"
#include "store/month_store.h"
#include "tally/commenter_table.h"

namespace {

void ShowError(const std::wstring& text) {
  MessageBoxW(nullptr, text.c_str(), L"zumie-comment", MB_OK | MB_ICONERROR);
}

// The options' usage in the user's language, in a box: a window program has no console.
std::wstring Usage() { return zumie::WidenUtf8(zumie::ToUtf8(zumie::WindowUsageText())); }

// One of the user's known folders (Documents, the profile), or an empty path when Windows cannot
// say.
std::filesystem::path KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  std::filesystem::path folder;
  if (SUCCEEDED(result)) folder = path;
  // Freed whether or not the call succeeded.
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  std::wstring cgiAddress = zumie::WidenUtf8(zumie::kDefaultCgiAddress);
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; argv != nullptr && i < argc; ++i) {
    const std::wstring option(argv[i]);
    if (option == L"--cgi" && i + 1 < argc) {
      cgiAddress = argv[++i];
    } else if (option == L"--help" || option == L"-h") {
      LocalFree(argv);
      MessageBoxW(nullptr, Usage().c_str(), L"zumie-comment", MB_OK | MB_ICONINFORMATION);
      return 0;
    } else if (option == L"--version" || option == L"-v") {
      // A window program has no console to print to: the version comes in a box.
      LocalFree(argv);
      MessageBoxW(nullptr, L"zumie-comment " ZUMIE_VERSION, L"zumie-comment",
                  MB_OK | MB_ICONINFORMATION);
      return 0;
    } else {
      LocalFree(argv);
      ShowError(Usage());
      return 2;
    }
  }
  LocalFree(argv);

  try {
    zumie::CommenterTable table;
    zumie::SteadyTickClock clock;
    // The download asks the window whether it was closed, pumping its messages meanwhile, so that
    // the window stays responsive while the server answers and a close stops the download.
    zumie::Win32Form* window = nullptr;
    zumie::HttpDownloader downloader(
        {}, [&window] { return window != nullptr && window->Controller().PumpAndCheckClosing(); });
    zumie::ReplacingFileOpener files;
    zumie::ShellWebBrowser browser;
    // Without a local application data folder the window fetches every month whole.
    std::optional<zumie::MonthStore> store = zumie::UserMonthStore(files);
    const zumie::FrontEndServices services{clock, downloader, files, store ? &*store : nullptr};
    const zumie::Folders folders{zumie::ProgramDirectory(), KnownFolder(FOLDERID_Documents),
                                 KnownFolder(FOLDERID_Profile)};

    zumie::Win32Form form(table, services, folders, browser, cgiAddress);
    window = &form;
    ShowWindow(form.Handle(), show);
    form.RunMessageLoop();
  } catch (const std::exception& error) {
    ShowError(zumie::WidenUtf8(error.what()));
    return 1;
  }
  return 0;
}
