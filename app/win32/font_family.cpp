/*
 * Picks the window's font by asking Windows for each candidate family in order and stopping at the
 * first one installed.
 */
#include "app/win32/font_family.h"

#include <windows.h>

#include <cwchar>

namespace zumie {
namespace {

constexpr const wchar_t* kFamilies[] = {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic",
                                        L"Noto Sans CJK JP"};

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Zero ends the enumeration, since one match is enough.
  return 0;
}

bool HasFamily(HDC dc, const wchar_t* family) {
  LOGFONTW font = {};
  font.lfCharSet = DEFAULT_CHARSET;
  // The structure is zeroed, so a name cut to this length still ends in a null.
  wcsncpy(font.lfFaceName, family, LF_FACESIZE - 1);
  bool found = false;
  EnumFontFamiliesExW(dc, &font, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

}  // namespace

std::wstring ChooseFontFamily() {
  HDC dc = GetDC(nullptr);
  std::wstring chosen;
  for (const wchar_t* family : kFamilies) {
    if (HasFamily(dc, family)) {
      chosen = family;
      break;
    }
  }
  ReleaseDC(nullptr, dc);
  return chosen;
}

}  // namespace zumie
