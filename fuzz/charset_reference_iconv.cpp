/*
 * Wraps the iconv calls, which take charset names, as the Charset-based function table callers
 * compare against.
 */
#include "fuzz/charset_reference.h"

#include "platform/iconv_charset.h"

namespace zumie {
namespace {

const char* IconvName(Charset charset) {
  // Any value but EucJpMs gives CP932, so a further charset needs its own case.
  return charset == Charset::EucJpMs ? "EUC-JP-MS" : "CP932";
}

Text Decode(std::string_view bytes, Charset charset) {
  return IconvDecodeBytes(bytes, IconvName(charset));
}

std::string Convert(std::string_view bytes, Charset from, Charset to) {
  return IconvConvertBytes(bytes, IconvName(from), IconvName(to));
}

constexpr CharsetReference kIconv{Decode, Convert};

}  // namespace

// Never null; the table is static, so callers don't free it.
const CharsetReference* IconvReference() { return &kIconv; }

}  // namespace zumie
