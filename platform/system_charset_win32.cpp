#include "platform/system_charset.h"

#include <windows.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/win32_error.h"

namespace zumie {
namespace {

int Length(std::size_t size) {
  if (size > INT_MAX) throw std::length_error("too long for the system code page");
  return static_cast<int>(size);
}

[[noreturn]] void ThrowLastError(const char* what) {
  throw std::system_error(Win32ErrorCode(GetLastError()), what);
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

std::string EncodeForSystem(std::u32string_view text) {
  const UINT codePage = GetACP();
  if (codePage == CP_UTF8) return ToUtf8(text);
  // One UTF-16 unit per character: no ANSI code page but UTF-8 holds a character beyond the Basic
  // Multilingual Plane, so those and the values that are no character go as U+FFFD, then "?".
  std::wstring wide;
  wide.reserve(text.size());
  for (const char32_t c : text) {
    wide += c <= 0xFFFF && !IsSurrogate(c) ? static_cast<wchar_t>(c) : L'\uFFFD';
  }
  if (wide.empty()) return {};
  // No best fit: a character that the code page lacks becomes "?", never a look-alike ("＼" in
  // code page 1252 must not become the path separator "\").
  const auto convert = [&](char* out, int size) {
    return WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), Length(wide.size()),
                               out, size, "?", nullptr);
  };
  const int size = convert(nullptr, 0);
  if (size == 0) ThrowLastError("cannot encode for the system code page");
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (convert(bytes.data(), size) != size) ThrowLastError("cannot encode for the system code page");
  return bytes;
}

Text DecodeFromSystem(std::string_view bytes) {
  const UINT codePage = GetACP();
  if (codePage == CP_UTF8) return FromUtf8(bytes);
  if (bytes.empty()) return {};
  const auto convert = [&](wchar_t* out, int size) {
    return MultiByteToWideChar(codePage, 0, bytes.data(), Length(bytes.size()), out, size);
  };
  const int size = convert(nullptr, 0);
  if (size == 0) ThrowLastError("cannot decode from the system code page");
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  if (convert(wide.data(), size) != size) ThrowLastError("cannot decode from the system code page");
  // UTF-16 to one element per character; a lone surrogate becomes U+FFFD.
  Text text;
  text.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char32_t unit = static_cast<char16_t>(wide[i]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      text += 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char16_t>(wide[++i]) - 0xDC00);
    } else {
      text += IsSurrogate(unit) ? U'\uFFFD' : unit;
    }
  }
  return text;
}

}  // namespace zumie
