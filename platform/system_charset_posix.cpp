#include "platform/system_charset.h"

#include <optional>
#include <utility>

#include "platform/code_page.h"
#include "platform/iconv_charset.h"

namespace zumie {

std::string EncodeForSystem(std::u32string_view text) {
  const std::string codePage = SystemCodePage();
  // A text of Unicode scalar values, as a report is, needs no converter for UTF-8: its bytes are
  // the same. Anything else goes through iconv, which has its own ways with the rest.
  if (codePage == "UTF-8") {
    if (std::optional<std::string> bytes = ScalarsToUtf8(text)) return *std::move(bytes);
  }
  return IconvEncodeText(text, codePage.c_str());
}

Text DecodeFromSystem(std::string_view bytes) {
  return IconvDecodeBytes(bytes, SystemCodePage().c_str());
}

}  // namespace zumie
