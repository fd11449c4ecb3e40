#include "app/cli/text_output.h"

#include "common/system_charset.h"

namespace zumie {

bool ByteStreamOutput::Write(const Text& text) {
  stream_ << EncodeForSystem(text);
  stream_.flush();
  return static_cast<bool>(stream_);
}

}  // namespace zumie
