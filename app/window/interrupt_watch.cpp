/*
 * A timer owned by the window polls for a caught signal, which keeps Qt calls out of the signal
 * handler.
 */
#include "app/window/interrupt_watch.h"

#include <QTimer>
#include <QWidget>

#include "platform/interrupt_signals.h"

namespace zumie {

void CloseOnInterruptSignal(QWidget& window) {
  auto* timer = new QTimer(&window);
  QObject::connect(timer, &QTimer::timeout, &window, [&window] {
    if (CaughtInterruptSignal() != 0) window.close();
  });
  timer->start(50);
}

}  // namespace zumie
