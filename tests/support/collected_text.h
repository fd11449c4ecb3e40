#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "common/page_text_sink.h"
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

}  // namespace zumie::testing
