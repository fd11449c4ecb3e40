#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "common/page_text_sink.h"
#include "common/text.h"
#include "retrieval/page_decoder.h"

namespace zumie::testing {

// Keeps the page text handed on, whole, for the checks that look at it.
class CollectedText final : public PageTextSink {
 public:
  void Receive(std::u16string_view piece) override { text.append(piece); }

  std::u16string text;
};

// A page as the decoder told it, with its text.
struct DecodedPage : PageDecoding {
  std::u16string text;
};

// The page of these bytes under this Content-Type, handed to a PageDecoder in pieces of `piece`
// bytes.
inline DecodedPage DecodePage(std::string_view contentType, std::string_view bytes,
                              std::size_t piece) {
  CollectedText collected;
  PageDecoder decoder(collected);
  decoder.Start(contentType);
  for (std::size_t at = 0; at < bytes.size(); at += piece) decoder.Receive(bytes.substr(at, piece));
  return DecodedPage{decoder.Finish(), std::move(collected.text)};
}

// The text as the decoder hands it on: UTF-16, a character beyond the Basic Multilingual Plane as
// two units.
inline std::u16string Utf16(const Text& text) {
  std::u16string units;
  for (const char32_t c : text) {
    if (c >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  return units;
}

// The units as the bytes of UTF-16LE, or of UTF-16BE.
inline std::string Utf16Bytes(std::u16string_view units, bool bigEndian = false) {
  std::string bytes;
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

}  // namespace zumie::testing
