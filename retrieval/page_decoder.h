#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/page_text_sink.h"
#include "retrieval/downloader.h"
#include "retrieval/page_charset.h"

namespace zumie {

// Text of the error page shown when the server could not be reached.
inline constexpr std::u16string_view kServerNotFoundMarker =
    u"サーバーが見つからないか、DNS エラーです。<BR>Internet Explor";

// A charset that the page declared in its header or a meta tag, whose label names no set read
// here: the page was read as if it had not been declared.
struct UnreadCharset {
  std::string label;
  CharsetSource source;
};

// How the page's bytes were read.
struct PageReading {
  PageCharset charset = PageCharset::EucJp;
  CharsetSource source = CharsetSource::Default;
  // Byte sequences that were no character of the set: each became "?" (U+FFFD in UTF-8 and
  // UTF-16).
  std::size_t invalidSequences = 0;
  // The declarations passed over on the way to the charset, in the order they were looked at.
  std::vector<UnreadCharset> unread;
};

// What the decoding found of the page: its lines, the marker and how it was read. Its text went
// to a PageTextSink as it was decoded.
// The text is the page's characters by the line rule: lines end at CR LF and at a CR that no LF
// follows; the line ends are dropped and the lines joined with nothing between them (a lone LF
// stays).
struct PageDecoding {
  // How many lines the page has: the last one counts only when it holds anything.
  std::size_t lines = 0;
  // Whether the text holds kServerNotFoundMarker.
  bool serverNotFound = false;
  PageReading reading;
};

// The sink a fetch downloads into: decodes the body as it comes, straight on to a PageTextSink, in
// the page's own character set, found as a browser finds it: a byte order mark (UTF-8, UTF-16BE,
// UTF-16LE), else the charset of the Content-Type header, else the HTML standard's prescan of the
// first 1024 bytes, else EUC-JP, unless the page is not valid EUC-JP but is valid UTF-8. EUC-JP is
// read as EUC-JP-MS re-encoded as CP932 and read back, in one lookup a character, and Shift_JIS
// as CP932, so that both give the same text of the same characters (a character that CP932 cannot
// hold becomes "?", but for JIS X 0212's, which EUC-JP-MS reads). The lines are
// split and the server-not-found marker looked for on the way, so that neither the page's bytes
// nor its text are ever held whole.
class PageDecoder final : public BodySink {
 public:
  // Hands the text to `text`, which must outlive the decoder.
  explicit PageDecoder(PageTextSink& text) : text_(text) {}

  void Start(std::string_view contentType) override;
  void Receive(std::string_view bytes) override;
  // The body has ended: decodes and hands on what is left, and tells how the page was read.
  PageDecoding Finish();

 private:
  // Chooses the character set once the bytes so far tell it, or the body has ended.
  bool Choose(bool ended);
  // Decodes bytes_ up to `end` (the whole of it once the body has ended) and hands the text on;
  // drops what it decoded.
  void Decode(bool ended);
  template <typename Step>
  void DecodeWith(bool ended, std::size_t longestCode, Step step);
  void FindMarker();

  PageTextSink& text_;
  PageDecoding page_;
  std::optional<CharsetDeclaration> declared_;
  bool chosen_ = false;
  // Bytes received and not yet decoded: the start of a code that the last bytes cut off, or the
  // first bytes while the character set is not yet known.
  std::string bytes_;
  bool afterCr_ = false;
  bool lineOpen_ = false;
  // The text decoded from the last bytes, after the last characters of the text before them, in
  // which the marker may begin.
  std::u16string decoded_;
};

}  // namespace zumie
