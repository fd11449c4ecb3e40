#pragma once

#include <filesystem>

#include "common/folders.h"

namespace zumie {

// Where the file export writes setting.csv and setting.bak.
struct ExportFolder {
  std::filesystem::path path;
  // Whether path is the program's own folder.
  bool besideProgram;
  // Whether the documents folder was taken because the program is installed.
  bool programInstalled = false;
};

// The program's folder while the user may create files in it and it is no install (a build tree,
// an unpacked zip), else the documents folder. An unknown (empty) documents folder keeps the
// program's, where the write then fails and says so.
ExportFolder ChooseExportFolder(const Folders& folders);

}  // namespace zumie
