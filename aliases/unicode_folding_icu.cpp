/*
 * Folds text with ICU, which works on UTF-16 and writes into a buffer of the caller's. Both
 * operations pass their ICU call to Converted, which converts the text, runs the call, enlarges
 * the buffer if needed and converts back. When ICU fails, the text comes back as it was.
 */
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <string>

#include "aliases/unicode_folding.h"
#include "aliases/utf16_text.h"

namespace zumie {
namespace {

// Runs an ICU function that writes UTF-16 into a buffer, once more with the size it asks for.
template <typename Call>
Text Converted(std::u32string_view text, Call call) {
  const std::u16string source = ToUtf16(text);
  // Folding can lengthen a text, and the spare units often save the second try.
  std::u16string result(source.size() + 16, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = call(source, result, status);
    // Tested before U_FAILURE, which counts an overflow as a failure too. The length is then the
    // size needed, so the second try has room.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      result.resize(static_cast<std::size_t>(length));
      continue;
    }
    if (U_FAILURE(status)) return Text(text);
    // Cuts off the unused zeros behind the result.
    result.resize(static_cast<std::size_t>(length));
    return FromUtf16(result);
  }
  return Text(text);
}

class IcuUnicodeFolding final : public UnicodeFolding {
 public:
  Text Nfkc(std::u32string_view text) const override {
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it must not be closed here.
    const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
    if (U_FAILURE(status)) return Text(text);
    return Converted(
        text, [&](const std::u16string& source, std::u16string& result, UErrorCode& error) {
          return unorm2_normalize(nfkc, source.data(), static_cast<int32_t>(source.size()),
                                  result.data(), static_cast<int32_t>(result.size()), &error);
        });
  }

  Text Lowercase(std::u32string_view text) const override {
    return Converted(
        text, [](const std::u16string& source, std::u16string& result, UErrorCode& error) {
          // The root locale: no language's own rules.
          return u_strToLower(result.data(), static_cast<int32_t>(result.size()), source.data(),
                              static_cast<int32_t>(source.size()), "", &error);
        });
  }
};

}  // namespace

const UnicodeFolding& PlatformUnicodeFolding() {
  static const IcuUnicodeFolding folding;
  return folding;
}

}  // namespace zumie
