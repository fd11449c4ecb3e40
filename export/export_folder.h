#pragma once

#include <filesystem>

namespace zumie {

// Where the file export writes setting.csv and setting.bak.
struct ExportFolder {
  std::filesystem::path path;
  // Whether path is the program's own folder.
  bool besideProgram;
};

// The program's folder while the user may create files in it, else the documents folder. An
// unknown (empty) documents folder keeps the program's, where the write then fails and says so.
ExportFolder ChooseExportFolder(const std::filesystem::path& programDirectory,
                                const std::filesystem::path& documentsDirectory);

}  // namespace zumie
