#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zumie {

// The character sets a page may come in.
enum class PageCharset { EucJp, ShiftJis, Utf8, Utf16Le, Utf16Be };

// Where the page's character set was taken from, in the Encoding Standard's order.
enum class CharsetSource { ByteOrderMark, Header, Meta, Sniffed, Default };

// The character set's name as the Encoding Standard writes it: "EUC-JP", "Shift_JIS", "UTF-8",
// "UTF-16LE", "UTF-16BE".
const char* CharsetName(PageCharset charset);

// A charset that a page declares: its label as the page writes it, and the page's set that the
// label names, if it names one.
struct CharsetDeclaration {
  std::string label;
  std::optional<PageCharset> charset;
};

// The character set of a label of the Encoding Standard (ASCII case and surrounding white space
// do not matter; "cp932" counts too), or nothing for a label of another set or none at all.
std::optional<PageCharset> CharsetOfLabel(std::string_view label);

// The value after "charset=" in a Content-Type value or a meta's content, as the HTML standard's
// algorithm for extracting a character encoding from a meta element finds it.
std::optional<std::string_view> CharsetParameter(std::string_view text);

// The charset that a Content-Type header's value declares, when it has a charset parameter.
std::optional<CharsetDeclaration> DeclaredInContentType(std::string_view contentType);

// A label as a message may show it: at most 40 characters, each byte outside printable ASCII as
// "?", so that a page cannot write to the terminal through it.
std::string ShownLabel(std::string_view label);

// Whether the bytes hold a valid EUC-JP or UTF-8 text; a code cut off by the end of bytes
// counts as valid unless `whole`.
bool IsValidEucJp(std::string_view bytes, bool whole);
bool IsValidUtf8(std::string_view bytes, bool whole);

}  // namespace zumie
