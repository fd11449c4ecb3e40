#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace zumie {

// The wait that a Retry-After header asks for, as of `now`: whole seconds ("120"; a count too
// large to hold gives seconds::max()), or an HTTP date in any of its three forms ("Sun, 06 Nov
// 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"), a date
// already past asking for no wait. Nothing when the value is neither.
std::optional<std::chrono::seconds> ReadRetryAfter(std::string_view value,
                                                   std::chrono::system_clock::time_point now);

}  // namespace zumie
