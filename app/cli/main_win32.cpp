#include <windows.h>

#include <string>
#include <vector>

#include "app/cli/console_output_win32.h"
#include "app/cli/rank_command.h"
#include "app/cli/system_rank_services.h"
#include "platform/interrupt_signals.h"
#include "platform/steady_tick_clock.h"
#include "platform/wide_text.h"

// The command line in UTF-16, so that every name comes exactly, whatever the system code page.
int wmain(int argc, wchar_t** argv) {
  // Ctrl+C, Ctrl+Break or a closed console stops the fetch under way.
  zumie::CatchInterruptSignals();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(zumie::NarrowToUtf8(argv[i]));
  zumie::SteadyTickClock clock;
  zumie::ConsoleOutput out(GetStdHandle(STD_OUTPUT_HANDLE));
  zumie::ConsoleOutput errors(GetStdHandle(STD_ERROR_HANDLE));
  zumie::SystemRankServices services(out, errors, clock);
  return zumie::RunRank(arguments, zumie::ArgumentEncoding::Utf8, services.Services());
}
