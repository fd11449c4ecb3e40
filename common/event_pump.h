#pragma once

namespace zumie {

// Thrown out of ProcessPendingEvents when the window has been closed (or the program told to
// stop): it unwinds the action under way without running any further step of it. Deliberately
// not a std::exception, so that the actions' failure exits let it pass.
struct ShutdownRequested {};

// Lets the window's queued events run in the middle of long work, so that the window stays
// responsive: the pauses, the paced reading and the exports pump through it. A download runs the
// same events through the downloader's stop question instead.
class EventPump {
 public:
  virtual ~EventPump() = default;
  // Lets queued window events run, then returns. Throws ShutdownRequested once the window closed.
  virtual void ProcessPendingEvents() = 0;
};

}  // namespace zumie
