#include "common/address_text.h"

#include <algorithm>

namespace zumie {

std::string HidePassword(std::string_view address) {
  constexpr std::string_view kSchemeEnd = "://";
  constexpr std::string_view kHidden = "***";
  std::string out;
  out.reserve(address.size());
  std::size_t from = 0;
  for (std::size_t scheme = address.find(kSchemeEnd, from); scheme != std::string_view::npos;
       scheme = address.find(kSchemeEnd, from)) {
    const std::size_t authority = scheme + kSchemeEnd.size();
    const std::size_t authorityEnd =
        std::min(address.find_first_of("/?#", authority), address.size());
    const std::string_view authorityText = address.substr(authority, authorityEnd - authority);
    // The user information runs to the last "@" of the authority; its password follows its colon.
    const std::size_t at = authorityText.rfind('@');
    const std::size_t colon =
        authorityText.substr(0, at == std::string_view::npos ? 0 : at).find(':');
    if (colon == std::string_view::npos) {
      out.append(address, from, authorityEnd - from);
    } else {
      out.append(address, from, authority + colon + 1 - from);
      out += kHidden;
      out.append(address, authority + at, authorityEnd - authority - at);
    }
    from = authorityEnd;
  }
  out.append(address, from);
  return out;
}

}  // namespace zumie
