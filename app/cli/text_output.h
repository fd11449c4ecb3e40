#pragma once

#include <system_error>

#include "app/cli/text_encoder.h"
#include "common/text.h"
#include "platform/write_all.h"

namespace zumie {

// One of zumie-rank's standard streams, written in texts: the stream knows how its reader takes
// them (bytes in the system code page, or a console's own characters).
class TextOutput {
 public:
  virtual ~TextOutput() = default;
  // Writes the whole text. False when the stream took not all of it.
  [[nodiscard]] virtual bool Write(const Text& text) = 0;
  // Writes the whole text in the encoder's character set where the stream takes bytes; a console,
  // which takes characters, gets them as Write gives them. False when the stream took not all.
  [[nodiscard]] virtual bool Write(const Text& text, TextEncoder& encoder) = 0;
  // Why the last write that returned false failed, in the system's words.
  virtual std::error_code Failure() const = 0;
  // Whether a person watches the stream on a terminal that keeps a line rewritten in place.
  virtual bool IsTerminal() const = 0;
  // Whether the stream takes the characters themselves, not bytes of an encoding (a console).
  virtual bool TakesCharacters() const { return false; }
};

// A stream of bytes: each text in the system code page, written straight to the file, so that a
// failure keeps the system's cause.
class ByteStreamOutput final : public TextOutput {
 public:
  ByteStreamOutput(FileHandle file, bool isTerminal) : file_(file), isTerminal_(isTerminal) {}

  bool Write(const Text& text) override;
  bool Write(const Text& text, TextEncoder& encoder) override;
  std::error_code Failure() const override { return failure_; }
  bool IsTerminal() const override { return isTerminal_; }

 private:
  FileHandle file_;
  bool isTerminal_;
  std::error_code failure_;
};

}  // namespace zumie
