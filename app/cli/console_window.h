#pragma once

#include <functional>
#include <utility>

#include "app/actions/month_request.h"
#include "app/cli/text_output.h"

namespace zumie {

// The front end of a month's fetch on the command line: it hands out the month asked for, the
// CGI's address and the ranking mode of the options, tells the months' troubles on the error
// stream and, when that stream is a terminal, shows the state of the month under way on one line.
class ConsoleWindow final : public MonthFront {
 public:
  // `caughtSignal` gives the interrupt signal caught so far, 0 while none was.
  ConsoleWindow(TextOutput& errors, const Text& cgiAddress, RankingMode mode,
                std::function<int()> caughtSignal)
      : errors_(errors), request_{cgiAddress, {}, mode}, caughtSignal_(std::move(caughtSignal)) {}

  MonthRequest ReadMonthRequest() override { return request_; }
  void ShowMonthState(MonthState state) override;
  // Throws ShutdownRequested once an interrupt signal has been caught.
  void ProcessPendingEvents() override;

  // The month the next fetch asks for.
  void SetMonth(const Text& month) { request_.month = month; }
  // Ends the progress line of the month under way.
  void EndProgressLine();
  // Writes one line to the error stream, after the program's name, with control characters shown
  // as U+FFFD and every address's password hidden.
  void WriteErrorLine(const Text& text);

 private:
  void Write(const Text& text);
  // Rewrites the progress line: the month and its state, in words.
  void ShowProgress(const Text& words);

  TextOutput& errors_;
  MonthRequest request_;
  std::function<int()> caughtSignal_;
  bool progressShown_ = false;
};

}  // namespace zumie
