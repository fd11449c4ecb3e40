#pragma once

#include "common/text.h"

namespace zumie {

// The address of a month's archive page: the CGI address without any ".cgi", the month text
// without any "/", then ".html".
Text MonthPageAddress(const Text& cgiAddress, const Text& monthText);

}  // namespace zumie
