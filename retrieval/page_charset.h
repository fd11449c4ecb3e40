#pragma once

#include <optional>
#include <string_view>

namespace zumie {

// The character sets a page may come in.
enum class PageCharset { EucJp, ShiftJis, Utf8 };

// Where the page's character set was taken from, in the Encoding Standard's order.
enum class CharsetSource { ByteOrderMark, Header, Meta, Sniffed, Default };

// The character set's name as the Encoding Standard writes it: "EUC-JP", "Shift_JIS", "UTF-8".
const char* CharsetName(PageCharset charset);

// The character set of a label of the Encoding Standard (ASCII case and surrounding white space
// do not matter; "cp932" counts too), or nothing for a label of another set or none at all.
std::optional<PageCharset> CharsetOfLabel(std::string_view label);

// The charset parameter of a Content-Type header's value, when it names one of the page's sets.
std::optional<PageCharset> CharsetOfContentType(std::string_view contentType);

// The set that a <meta charset> or a <meta http-equiv="Content-Type" content="..."> in these first
// bytes of a page names, as a browser's prescan finds it (comments are skipped).
std::optional<PageCharset> CharsetOfMeta(std::string_view firstBytes);

// Whether the bytes hold a valid EUC-JP or UTF-8 text; a code cut off by the end of bytes
// counts as valid unless `whole`.
bool IsValidEucJp(std::string_view bytes, bool whole);
bool IsValidUtf8(std::string_view bytes, bool whole);

}  // namespace zumie
