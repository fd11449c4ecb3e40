#pragma once

#include <filesystem>

#include "common/tick_clock.h"
#include "common/window_interface.h"
#include "export/output_file.h"
#include "tally/commenter_table.h"

namespace zumie {

// What the exports work on, handed in by the front end.
struct ExportServices {
  WindowInterface& window;
  TickClock& clock;
  FileOpener& files;
  // The folder that holds the program; setting.csv and setting.bak are written there.
  std::filesystem::path programDirectory;
};

// Puts the ranking's CSV lines, each ending in CR LF, on the clipboard, in slot order.
void ExportToClipboard(const CommenterTable& table, ExportServices& services);

// Writes the ranking's CSV lines to path in the system code page, replacing the file whole.
// When that fails and fallback is off, writes setting.bak instead and shows the error message.
// Returns whether the write to path succeeded.
bool WriteCsvFile(const std::filesystem::path& path, bool fallback, const CommenterTable& table,
                  ExportServices& services);

// Writes setting.csv in the program's directory and confirms it, or falls back to setting.bak.
void ExportToCsvFile(const CommenterTable& table, ExportServices& services);

}  // namespace zumie
