#pragma once

#include <string>
#include <string_view>

namespace zumie {

// An HTML fragment in the clipboard's "HTML Format" of Windows (CF_HTML): a header of byte
// offsets, then the fragment between its start and end comments inside a small page, all UTF-8.
std::string HtmlClipboardFormat(std::string_view utf8Fragment);

}  // namespace zumie
