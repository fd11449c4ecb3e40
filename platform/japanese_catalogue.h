#pragma once

#include <span>

namespace zumie {

// po/ja.po compiled by msgfmt, as the Windows programs carry it: the bytes of its .mo file.
std::span<const unsigned char> JapaneseCatalogue();

}  // namespace zumie
