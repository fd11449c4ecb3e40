#pragma once

namespace zumie {

// From the call on, the first SIGINT, SIGTERM or SIGHUP is caught and noted instead of ending the
// process, so that the work under way can stop and clean up. A second such signal ends the
// process as usual, after removing the files that RemovedOnInterrupt holds (POSIX). On Windows the
// console's control events stand for them: Ctrl+C is SIGINT, Ctrl+Break SIGBREAK, and a closed
// console, a logoff or a shutdown SIGTERM.
void CatchInterruptSignals();

// The number of the first interrupt signal caught, or 0 while none has come.
int CaughtInterruptSignal();

}  // namespace zumie
