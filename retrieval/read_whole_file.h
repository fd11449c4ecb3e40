#pragma once

#include <filesystem>
#include <string>

#include "common/event_pump.h"
#include "common/tick_clock.h"

namespace zumie {

// Reads a Shift_JIS file into one page text, one char16_t for each character (every Shift_JIS
// character lies in the Basic Multilingual Plane): lines end at CR LF and at a CR that no LF
// follows; the line ends are dropped and the lines joined with nothing between them (a lone LF
// stays). Pause(1) after every line. The file is decoded a chunk at a time, so that its bytes are
// never held whole beside its text. On a read error returns what was read so far (empty when the
// file cannot be opened).
std::u16string ReadWholeFile(const std::filesystem::path& path, TickClock& clock,
                             EventPump& events);

}  // namespace zumie
