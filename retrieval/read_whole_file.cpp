/*
 * Spends one Pause(1) per counted line, so a page without lines returns at once.
 */
#include "retrieval/read_whole_file.h"

#include "common/pause.h"

namespace zumie {

void ReadWholeFile(const PageDecoding& page, TickClock& clock, EventPump& events) {
  for (std::size_t line = 0; line < page.lines; ++line) Pause(1, clock, events);
}

}  // namespace zumie
