#include "platform/system_charset.h"

#include <algorithm>

#include "platform/code_page.h"
#include "platform/iconv_charset.h"

namespace zumie {

std::string EncodeForSystem(std::u32string_view text) {
  const std::string codePage = SystemCodePage();
  // A text of Unicode scalar values, as a report is, needs no converter for UTF-8: its bytes are
  // the same. Anything else goes through iconv, which has its own ways with the rest.
  const auto isScalar = [](char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); };
  if (codePage == "UTF-8" && std::all_of(text.begin(), text.end(), isScalar)) return ToUtf8(text);
  return IconvEncodeText(text, codePage.c_str());
}

Text DecodeFromSystem(std::string_view bytes) {
  return IconvDecodeBytes(bytes, SystemCodePage().c_str());
}

}  // namespace zumie
