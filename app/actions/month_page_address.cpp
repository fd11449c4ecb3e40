#include "app/actions/month_page_address.h"

#include <string_view>

namespace zumie {
namespace {

Text RemoveAll(std::u32string_view text, std::u32string_view piece) {
  Text out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(piece); at != Text::npos; at = text.find(piece, from)) {
    out.append(text, from, at - from);
    from = at + piece.size();
  }
  out.append(text, from);
  return out;
}

// Where the path begins: after the scheme and the authority ("//" up to the next "/"). 0 for an
// address with no "//", so that the whole text counts as path.
std::size_t PathStart(std::u32string_view address) {
  const std::size_t slashes = address.find(U"//");
  if (slashes == Text::npos) return 0;
  const std::size_t end = address.find(U'/', slashes + 2);
  return end == Text::npos ? address.size() : end;
}

}  // namespace

Text MonthPageAddress(const Text& cgiAddress, const Text& monthText) {
  // The diary's own links carry a query or a fragment ("zumie.cgi?mode=past"); the month page
  // takes neither.
  const std::u32string_view address =
      std::u32string_view(cgiAddress).substr(0, cgiAddress.find_first_of(U"?#"));
  // ".cgi" goes from the path only: in the host name it names another host.
  const std::size_t pathStart = PathStart(address);
  return Text(address.substr(0, pathStart)) + RemoveAll(address.substr(pathStart), U".cgi") +
         RemoveAll(monthText, U"/") + U".html";
}

}  // namespace zumie
