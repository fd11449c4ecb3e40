#pragma once

#include <optional>
#include <string_view>

#include "retrieval/page_charset.h"

namespace zumie {

// The encoding that these first bytes of a page declare, found by the HTML standard's "prescan a
// byte stream to determine its encoding", to the letter: a UTF-16 "<?x" at the start, then the
// first <meta> whose charset attribute, or whose content attribute beside
// http-equiv="Content-Type", names an encoding; comments, <!...>, <?...>, end tags and the
// attributes of other tags are passed over; a tag that the end of the bytes cuts off declares
// nothing, and then an <?xml ... encoding="..."?> at the start still may. A UTF-16 label in a meta
// reads as UTF-8, as the standard says. Nothing when nothing declares an encoding; when only labels
// that name none were met, the first of them, naming no set.
std::optional<CharsetDeclaration> PrescanForCharset(std::string_view bytes);

}  // namespace zumie
