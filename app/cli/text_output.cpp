/*
 * Encodes text, writes it to the stream and keeps the reason for a failed write; without an
 * encoder given, the system's character set is used.
 */
#include "app/cli/text_output.h"

namespace zumie {

bool ByteStreamOutput::Write(const Text& text) {
  TextEncoder system(OutputEncoding::Locale);
  return Write(text, system);
}

bool ByteStreamOutput::Write(const Text& text, TextEncoder& encoder) {
  if (WriteAll(file_, encoder.Encode(text))) return true;
  failure_ = WriteAllFailure();
  return false;
}

}  // namespace zumie
