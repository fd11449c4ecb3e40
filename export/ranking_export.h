#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "common/clipboard.h"
#include "common/event_pump.h"
#include "common/message_display.h"
#include "common/state_panel.h"
#include "common/tick_clock.h"
#include "export/output_file.h"
#include "tally/commenter_table.h"

namespace zumie {

// What the exports work on, handed in by the front end.
struct ExportServices {
  // Pumped in the pause after every line.
  EventPump& events;
  StatePanel& state;
  MessageDisplay& messages;
  Clipboard& clipboard;
  TickClock& clock;
  FileOpener& files;
  // The folder that holds the program; setting.csv and setting.bak are written there while the
  // user may create files in it.
  std::filesystem::path programDirectory;
  // The user's documents folder (empty when unknown), which takes both files otherwise; made when
  // it is not there yet.
  std::filesystem::path documentsDirectory;
};

// Both exports write the lines of the first rowCount slots, rowCount being the ranking list's row
// count when the export starts.

// Puts the ranking's CSV lines, each ending in CR LF, on the clipboard, in slot order.
void ExportToClipboard(const CommenterTable& table, std::int32_t rowCount,
                       ExportServices& services);

// Which write of the file export this is: setting.csv, or setting.bak after that failed.
enum class CsvWrite { Primary, Fallback };

// Writes the ranking's CSV lines to path in the system code page, replacing the file whole.
// When the primary write fails, writes setting.bak in path's folder instead and shows the error
// message with the system's cause, and with setting.bak's own when that write failed too; a failed
// fallback write shows nothing itself. Returns why the write to path failed, or nothing.
std::optional<Text> WriteCsvFile(const std::filesystem::path& path, CsvWrite write,
                                 const CommenterTable& table, std::int32_t rowCount,
                                 ExportServices& services);

// Writes setting.csv in the program's directory, or in the documents folder when the user may not
// create files beside the program, and confirms it; or falls back to setting.bak there.
void ExportToCsvFile(const CommenterTable& table, std::int32_t rowCount, ExportServices& services);

}  // namespace zumie
