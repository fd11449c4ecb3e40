#include "export/html_clipboard.h"

#include <cstdio>

namespace zumie {
namespace {

// Ten digits, so that the header has the same length whatever the offsets are.
std::string Offset(std::size_t value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%010zu", value);
  return digits;
}

}  // namespace

std::string HtmlClipboardFormat(std::string_view utf8Fragment) {
  const std::string before = "<html><body>\r\n<!--StartFragment-->";
  const std::string after = "<!--EndFragment-->\r\n</body></html>";
  const auto header = [&](std::size_t headerSize) {
    const std::size_t startFragment = headerSize + before.size();
    const std::size_t endFragment = startFragment + utf8Fragment.size();
    return "Version:0.9\r\nStartHTML:" + Offset(headerSize) +
           "\r\nEndHTML:" + Offset(endFragment + after.size()) +
           "\r\nStartFragment:" + Offset(startFragment) + "\r\nEndFragment:" + Offset(endFragment) +
           "\r\n";
  };
  // The offsets count the header itself, whose length does not hang on them.
  const std::string description = header(header(0).size());
  return description + before + std::string(utf8Fragment) + after;
}

}  // namespace zumie
