/*
 * Turns paths and caught exceptions into Text by decoding their UTF-8 form.
 */
#include "export/failure_words.h"

#include <system_error>

#include "common/path_text.h"

namespace zumie {

Text AbsolutePathText(const std::filesystem::path& path) {
  return FromUtf8(Utf8Path(std::filesystem::absolute(path)));
}

Text SystemCauseText(const std::exception& error) {
  // A system_error's what() also carries the string given at the throw, such as a path.
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
    return FromUtf8(system->code().message());
  }
  return FromUtf8(error.what());
}

}  // namespace zumie
