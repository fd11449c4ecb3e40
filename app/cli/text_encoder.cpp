/*
 * Turns text into the bytes of one character set and counts the characters lost on the way. Encode
 * and CanEncode share one conversion, Bytes: CanEncode tries a single character, while Encode
 * compares the question marks before and after. Only Encode changes the count, which adds up over
 * the encoder's life.
 */
#include "app/cli/text_encoder.h"

#include <algorithm>

#include "common/charset.h"
#include "common/text.h"
#include "platform/system_charset.h"

namespace zumie {

std::string TextEncoder::Bytes(std::u32string_view text) const {
  switch (encoding_) {
    case OutputEncoding::Utf8:
      return ToUtf8(text);
    case OutputEncoding::Cp932:
      return EncodeText(text, Charset::Cp932);
    case OutputEncoding::EucJp:
      return EncodeText(text, Charset::EucJpMs);
    case OutputEncoding::Locale:
      break;
  }
  return EncodeForSystem(text);
}

bool TextEncoder::CanEncode(char32_t c) const {
  // A real question mark looks just like the replacement mark tested for below, so it is answered
  // first.
  if (c == U'?' || encoding_ == OutputEncoding::Utf8) return true;
  // Dropped (as the tag characters are) is no form either.
  const std::string bytes = Bytes(std::u32string_view(&c, 1));
  return !bytes.empty() && bytes != "?";
}

bool TextEncoder::CanEncode(std::u32string_view text) const {
  return std::all_of(text.begin(), text.end(), [this](char32_t c) { return CanEncode(c); });
}

bool TextEncoder::HoldsEveryCharacter() const {
  switch (encoding_) {
    case OutputEncoding::Utf8:
      return true;
    case OutputEncoding::Cp932:
    case OutputEncoding::EucJp:
      return false;
    case OutputEncoding::Locale:
      break;
  }
  // One character past the first plane is the probe for a system set.
  return CanEncode(U'\U0001F600');
}

std::string TextEncoder::Encode(std::u32string_view text) {
  std::string bytes = Bytes(text);
  if (encoding_ != OutputEncoding::Utf8) {
    // Each character without a form became one "?" beside those the text held itself; bytes
    // without a "?" (nearly every piece) replaced nothing.
    if (bytes.find('?') != std::string::npos) {
      const auto marks = std::count(bytes.begin(), bytes.end(), '?');
      const auto own = std::count(text.begin(), text.end(), U'?');
      // For "a?" and one character without a form, marks is 2 and own is 1, so one is added.
      if (marks > own) replaced_ += static_cast<std::size_t>(marks - own);
    }
  }
  return bytes;
}

std::string_view EncodingName(OutputEncoding encoding) {
  switch (encoding) {
    case OutputEncoding::Utf8:
      return "utf-8";
    case OutputEncoding::Cp932:
      return "cp932";
    case OutputEncoding::EucJp:
      return "euc-jp";
    case OutputEncoding::Locale:
      break;
  }
  return "locale";
}

}  // namespace zumie
