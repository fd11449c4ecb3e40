/*
 * Turns Windows error codes into std::error_code values under a category of their own.
 * Win32ErrorCode attaches the category, whose message asks Win32ErrorWords for the system's
 * description, and comparisons with std::errc go through default_error_condition.
 */
#include "platform/win32_error.h"

#include <windows.h>

#include <string>

#include "platform/wide_text.h"

namespace zumie {
namespace {

class Win32Category final : public std::error_category {
 public:
  const char* name() const noexcept override { return "win32"; }

  std::string message(int code) const override {
    std::string words = Win32ErrorWords(static_cast<unsigned long>(code));
    return words.empty() ? "Windows error " + std::to_string(code) : words;
  }

  std::error_condition default_error_condition(int code) const noexcept override {
    // The one code of ours that the standard library does not know.
    if (code == kErrorDirectoryNotSupported) return std::errc::is_a_directory;
    return std::system_category().default_error_condition(code);
  }
};

}  // namespace

std::string Win32ErrorWords(unsigned long code, void* module) {
  wchar_t* text = nullptr;
  // No insert arguments are passed, so sequences such as %1 in a message must be left unexpanded.
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                      FORMAT_MESSAGE_IGNORE_INSERTS |
                      (module != nullptr ? FORMAT_MESSAGE_FROM_HMODULE : 0);
  const DWORD length =
      FormatMessageW(flags, module, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // When the call fails, text stays null and length is 0, which gives an empty string.
  std::wstring words(text != nullptr ? text : L"", length);
  // FormatMessageW allocated the buffer itself, so it is released with LocalFree, which accepts
  // null.
  LocalFree(text);
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' '))
    words.pop_back();
  return NarrowToUtf8(words);
}

std::error_code Win32ErrorCode(unsigned long code) {
  // Error codes compare their categories by address, so all of them must share this one instance.
  static const Win32Category category;
  return {static_cast<int>(code), category};
}

}  // namespace zumie
