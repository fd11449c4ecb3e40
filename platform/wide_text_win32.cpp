/*
 * Converts between UTF-8 and UTF-16 with two system calls each way: the first measures, the second
 * fills a string of that size.
 */
#include "platform/wide_text.h"

#include <windows.h>

namespace zumie {

std::wstring WidenUtf8(std::string_view utf8) {
  // The API fails on a zero length, so empty input returns before it.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // Given an explicit length, the call counts no terminating NUL: the two bytes of "é" give a size
  // of 1.
  std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string NarrowToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  std::string utf8(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr),
                   '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()),
                      nullptr, nullptr);
  return utf8;
}

}  // namespace zumie
