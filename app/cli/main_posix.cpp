/*
 * Prepares the process, wraps the two standard streams and returns RunRank's result as the exit
 * status.
 */
#include <unistd.h>

#include <clocale>
#include <string>
#include <vector>

#include "app/cli/rank_command.h"
#include "app/cli/system_rank_services.h"
#include "platform/interrupt_signals.h"
#include "platform/steady_tick_clock.h"

int main(int argc, char** argv) {
  // LocaleAmbiguousWidth reads this locale back; without the call it would find "C" and answer
  // Narrow even for Japanese users.
  std::setlocale(LC_ALL, "");
  // An interrupt stops the fetch under way.
  zumie::CatchInterruptSignals();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  zumie::SteadyTickClock clock;
  zumie::ByteStreamOutput out(STDOUT_FILENO, isatty(STDOUT_FILENO) == 1);
  zumie::ByteStreamOutput errors(STDERR_FILENO, isatty(STDERR_FILENO) == 1);
  zumie::SystemRankServices services(out, errors, clock);
  return zumie::RunRank(arguments, zumie::ArgumentEncoding::SystemCodePage, services.Services());
}
