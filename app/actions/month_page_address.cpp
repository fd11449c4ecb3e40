#include "app/actions/month_page_address.h"

#include <string_view>

namespace zumie {
namespace {

Text RemoveAll(const Text& text, std::u32string_view piece) {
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

}  // namespace

Text MonthPageAddress(const Text& cgiAddress, const Text& monthText) {
  return RemoveAll(cgiAddress, U".cgi") + RemoveAll(monthText, U"/") + U".html";
}

}  // namespace zumie
