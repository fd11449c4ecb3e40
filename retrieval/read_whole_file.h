#pragma once

#include <filesystem>

#include "common/event_pump.h"
#include "common/text.h"
#include "common/tick_clock.h"

namespace zumie {

// Reads a Shift_JIS file into one text: lines end at CR LF and at a CR that no LF follows; the
// line ends are dropped and the lines joined with nothing between them (a lone LF stays).
// Pause(1) after every line. On a read error returns what was read so far (empty when the file
// cannot be opened).
Text ReadWholeFile(const std::filesystem::path& path, TickClock& clock, EventPump& events);

}  // namespace zumie
