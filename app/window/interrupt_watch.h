#pragma once

class QWidget;

namespace zumie {

// Closes the window once an interrupt signal has been caught (see CatchInterruptSignals). It looks
// every 50 ms from the window's event loop, also from the pending-event rounds of an action, so
// that SIGINT or SIGTERM ends the program the way a click on the close button does.
void CloseOnInterruptSignal(QWidget& window);

}  // namespace zumie
