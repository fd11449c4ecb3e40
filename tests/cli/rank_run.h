#pragma once

#include <string>
#include <vector>

#include "app/cli/rank_command.h"
#include "app/cli/system_rank_services.h"
#include "app/cli/text_output.h"
#include "common/text.h"
#include "common/tick_clock.h"

namespace zumie::testing {

// A standard stream that keeps every text written to it, on a terminal when asked.
class CapturedOutput final : public TextOutput {
 public:
  explicit CapturedOutput(bool isTerminal = false) : isTerminal_(isTerminal) {}
  bool Write(const Text& text) override {
    text_ += text;
    return true;
  }
  // Keeps the bytes as well, which Bytes() gives.
  bool Write(const Text& text, TextEncoder& encoder) override {
    bytes_ += encoder.Encode(text);
    return Write(text);
  }
  // It takes every text, so no write fails.
  std::error_code Failure() const override { return {}; }
  bool IsTerminal() const override { return isTerminal_; }
  std::string Utf8() const { return ToUtf8(text_); }
  const std::string& Bytes() const { return bytes_; }

 private:
  bool isTerminal_;
  Text text_;
  std::string bytes_;
};

// What a run of zumie-rank wrote, in UTF-8, and its exit status.
struct RankRun {
  int status;
  std::string out;
  std::string errors;
  // Standard output's bytes, as the chosen encoding wrote the report.
  std::string outBytes;
};

// Runs zumie-rank in this process with UTF-8 arguments, as the tests' sources spell them, on the
// system's files, downloader and signals, the streams and the clock given.
inline int RunRankOn(const std::vector<std::string>& arguments, TextOutput& out, TextOutput& errors,
                     TickClock& clock) {
  SystemRankServices services(out, errors, clock);
  return RunRank(arguments, ArgumentEncoding::Utf8, services.Services());
}

// RunRankOn with streams that keep what they get, on the clock given (an instant one of its own
// else).
inline RankRun RunRankCaptured(const std::vector<std::string>& arguments, TickClock& clock) {
  CapturedOutput out, errors;
  const int status = RunRankOn(arguments, out, errors, clock);
  return {status, out.Utf8(), errors.Utf8(), out.Bytes()};
}
inline RankRun RunRankCaptured(const std::vector<std::string>& arguments) {
  InstantTickClock clock;
  return RunRankCaptured(arguments, clock);
}

}  // namespace zumie::testing
