#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "common/clipboard.h"
#include "common/event_pump.h"
#include "common/folders.h"
#include "common/message_display.h"
#include "common/state_panel.h"
#include "common/tick_clock.h"
#include "export/output_file.h"
#include "tally/commenter_table.h"

namespace zumie {

// The window as the file export tells through it: its events, pumped in the pause after every
// line, its state panel and its boxes. Three references rather than one base, since a window's
// MonthFront is an EventPump already.
struct ExportWindow {
  EventPump& events;
  StatePanel& state;
  MessageDisplay& messages;
};

// Both exports write the lines of the first rowCount slots, rowCount being the ranking list's row
// count when the export starts, and pause 1 ms by `clock` after each line.

// Puts the ranking's CSV lines, each ending in CR LF, on the clipboard, in slot order.
void ExportToClipboard(const CommenterTable& table, std::int32_t rowCount, Clipboard& clipboard,
                       EventPump& events, TickClock& clock);

// Which write of the file export this is: setting.csv, or setting.bak after that failed.
enum class CsvWrite { Primary, Fallback };

// Writes the ranking's CSV lines to path in the system code page, replacing the file whole.
// When the primary write fails, writes setting.bak in path's folder instead and shows the error
// message with the system's cause, and with setting.bak's own when that write failed too; a failed
// fallback write shows nothing itself. Returns why the write to path failed, or nothing.
std::optional<Text> WriteCsvFile(const std::filesystem::path& path, CsvWrite write,
                                 const CommenterTable& table, std::int32_t rowCount,
                                 const ExportWindow& window, FileOpener& files, TickClock& clock);

// Writes setting.csv in the program's folder, or in the documents folder when the user may not
// create files beside the program (ChooseExportFolder), and confirms it; or falls back to
// setting.bak there.
void ExportToCsvFile(const CommenterTable& table, std::int32_t rowCount, const ExportWindow& window,
                     FileOpener& files, TickClock& clock, const Folders& folders);

}  // namespace zumie
