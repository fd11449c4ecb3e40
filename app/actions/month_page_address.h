#pragma once

#include "common/text.h"

namespace zumie {

// The address of a month's archive page: the CGI address up to any query or fragment, without any
// ".cgi" after its scheme and host (the whole text counts when it has no "//"), the month text
// without any "/", then ".html".
Text MonthPageAddress(const Text& cgiAddress, const Text& monthText);

}  // namespace zumie
