#pragma once

#include <string_view>

namespace zumie {

// Where a page's text goes as it is decoded, a piece at a time, so that nobody holds it whole.
// The text has one char16_t a character of the Basic Multilingual Plane; a character beyond it,
// which only a UTF-8 page can hold, takes two units.
class PageTextSink {
 public:
  virtual ~PageTextSink() = default;
  // The next characters of the page text.
  virtual void Receive(std::u16string_view text) = 0;
};

}  // namespace zumie
