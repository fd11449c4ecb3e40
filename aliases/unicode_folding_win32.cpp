/*
 * Folds text with the Windows string functions, each called first for a size and then to fill a
 * buffer. Wide and FromWide convert at the edges. A failed call gives the text back unchanged.
 */
#include <windows.h>

#include <string>

#include "aliases/unicode_folding.h"
#include "aliases/utf16_text.h"

namespace zumie {
namespace {

// wchar_t has 16 bits on Windows, so the units are copied one for one.
std::wstring Wide(std::u32string_view text) {
  const std::u16string utf16 = ToUtf16(text);
  return std::wstring(utf16.begin(), utf16.end());
}

Text FromWide(const wchar_t* wide, int length) {
  return FromUtf16(std::u16string(wide, wide + length));
}

class WindowsUnicodeFolding final : public UnicodeFolding {
 public:
  Text Nfkc(std::u32string_view text) const override {
    const std::wstring source = Wide(text);
    // The functions report failure by a result of zero or less, so an empty text is answered
    // before they are called.
    if (source.empty()) return {};
    const int size = static_cast<int>(source.size());
    // The first call estimates; the estimate may be short, and the error then says so.
    int estimate = NormalizeString(NormalizationKC, source.data(), size, nullptr, 0);
    for (int attempt = 0; estimate > 0 && attempt < 8; ++attempt) {
      std::wstring result(static_cast<std::size_t>(estimate), L'\0');
      const int length =
          NormalizeString(NormalizationKC, source.data(), size, result.data(), estimate);
      if (length > 0) return FromWide(result.data(), length);
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
      // On a short buffer the result is a new estimate made negative: -40 asks for 40 units. The
      // loop's limit on tries ends it even if the estimates stay short.
      estimate = -length;
    }
    return Text(text);
  }

  Text Lowercase(std::u32string_view text) const override {
    const std::wstring source = Wide(text);
    if (source.empty()) return {};
    const int size = static_cast<int>(source.size());
    // With no buffer, the call returns the size needed. The source length is given, so no ending
    // zero is counted.
    const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, source.data(), size,
                                     nullptr, 0, nullptr, nullptr, 0);
    if (length <= 0) return Text(text);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    // A failure gives 0, which differs from length too, so one test covers both.
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, source.data(), size, result.data(),
                      length, nullptr, nullptr, 0) != length) {
      return Text(text);
    }
    return FromWide(result.data(), length);
  }
};

}  // namespace

const UnicodeFolding& PlatformUnicodeFolding() {
  static const WindowsUnicodeFolding folding;
  return folding;
}

}  // namespace zumie
