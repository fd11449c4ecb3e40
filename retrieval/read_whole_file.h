#pragma once

#include "common/event_pump.h"
#include "common/tick_clock.h"
#include "retrieval/page_decoder.h"

namespace zumie {

// The paced reading of a page whose lines are already in memory: Pause(1) after every line, so
// that the window stays responsive and the reading takes as long as the user has always seen.
void ReadWholeFile(const PageDecoding& page, TickClock& clock, EventPump& events);

}  // namespace zumie
