#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "retrieval/downloader.h"

namespace zumie {

// Text of the error page shown when the server could not be reached.
inline constexpr std::u16string_view kServerNotFoundMarker =
    u"サーバーが見つからないか、DNS エラーです。<BR>Internet Explor";

// The page as the fetch read it.
struct PageText {
  // The page's characters by the line rule: lines end at CR LF and at a CR that no LF follows;
  // the line ends are dropped and the lines joined with nothing between them (a lone LF stays).
  // One char16_t for each character of the page's character set.
  std::u16string text;
  // How many lines the page has: the last one counts only when it holds anything.
  std::size_t lines = 0;
  // Whether the text holds kServerNotFoundMarker.
  bool serverNotFound = false;
};

// The sink a fetch downloads into: decodes the body as it comes, straight to the page text, read
// as EUC-JP-MS re-encoded as CP932 and read back, in one lookup a character (an invalid byte and
// a character that CP932 cannot hold each become "?"). It splits the lines and looks for the
// server-not-found marker on the way, so that the page's bytes are never held whole.
class PageDecoder final : public BodySink {
 public:
  void Start(std::string_view contentType) override;
  void Receive(std::string_view bytes) override;
  // The body has ended: decodes what is left and hands the page over.
  PageText Finish();

 private:
  // Decodes bytes_ up to `end`, appending to the text; drops what it decoded.
  void Decode(std::size_t end);
  void FindMarker();

  PageText page_;
  // Bytes received and not yet decoded: the start of a code that the last bytes cut off.
  std::string bytes_;
  bool afterCr_ = false;
  bool lineOpen_ = false;
  // Where the search for the marker goes on from.
  std::size_t searchedTo_ = 0;
};

}  // namespace zumie
