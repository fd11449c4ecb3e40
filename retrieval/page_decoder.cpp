#include "retrieval/page_decoder.h"

#include <algorithm>

#include "common/charset.h"

namespace zumie {
namespace {

// The longest code of EUC-JP: the last bytes received may begin a code that the next ones end.
constexpr std::size_t kLongestCode = 3;

}  // namespace

void PageDecoder::Start(std::string_view) {}

void PageDecoder::Receive(std::string_view bytes) {
  bytes_.append(bytes);
  // A code that may run on past the bytes received waits for the next ones.
  Decode(bytes_.size() - std::min(bytes_.size(), kLongestCode - 1));
}

PageText PageDecoder::Finish() {
  Decode(bytes_.size());
  if (lineOpen_) ++page_.lines;
  lineOpen_ = false;
  return std::move(page_);
}

void PageDecoder::Decode(std::size_t end) {
  const charset_tables::CodeCells<char16_t>& cells = eucjp_through_cp932::Cells();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
  std::u16string& text = page_.text;
  const std::size_t start = text.size();
  // No more characters than bytes: room for all, cut to what was written.
  text.resize(start + end);
  char16_t* out = text.data() + start;
  std::size_t at = 0;
  while (at < end) {
    std::size_t length = 1;
    char16_t c = cells.single[p[at]];
    if (c == eucjp_through_cp932::kNoCode) {
      c = charset_tables::CodeAt<char16_t, eucjp_through_cp932::kNoCode>(
          cells, p + at, bytes_.size() - at, length);
      if (c == eucjp_through_cp932::kNoCode) c = u'?';
    }
    at += length;
    if (c == u'\r') {
      ++page_.lines;
      lineOpen_ = false;
      afterCr_ = true;
      continue;
    }
    const bool endsCrLf = afterCr_ && c == u'\n';
    afterCr_ = false;
    if (endsCrLf) continue;
    *out++ = c;
    lineOpen_ = true;
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  bytes_.erase(0, at);
  FindMarker();
}

void PageDecoder::FindMarker() {
  if (page_.serverNotFound) return;
  const std::u16string_view text(page_.text);
  page_.serverNotFound = text.find(kServerNotFoundMarker, searchedTo_) != std::u16string_view::npos;
  // The marker may begin in the last characters and end in the next bytes.
  searchedTo_ = text.size() - std::min(text.size(), kServerNotFoundMarker.size() - 1);
}

}  // namespace zumie
