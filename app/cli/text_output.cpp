/*
 * Encodes each text in full, writes its bytes and flushes at once, so the returned stream state
 * covers the flush too.
 */
#include "app/cli/text_output.h"

namespace zumie {

bool ByteStreamOutput::Write(const Text& text) {
  TextEncoder system(OutputEncoding::Locale);
  return Write(text, system);
}

bool ByteStreamOutput::Write(const Text& text, TextEncoder& encoder) {
  stream_ << encoder.Encode(text);
  stream_.flush();
  return static_cast<bool>(stream_);
}

}  // namespace zumie
