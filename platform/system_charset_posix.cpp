/*
 * Converts text to and from the system code page through iconv, asking for the page's name on each
 * call.
 */
#include "platform/system_charset.h"

#include "platform/code_page.h"
#include "platform/iconv_charset.h"

namespace zumie {

std::string EncodeForSystem(std::u32string_view text) {
  return IconvEncodeText(text, SystemCodePage().c_str());
}

Text DecodeFromSystem(std::string_view bytes) {
  return IconvDecodeBytes(bytes, SystemCodePage().c_str());
}

}  // namespace zumie
