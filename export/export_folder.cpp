#include "export/export_folder.h"

#include "platform/folder_rights.h"
#include "platform/install_place.h"

namespace zumie {

ExportFolder ChooseExportFolder(const std::filesystem::path& programDirectory,
                                const std::filesystem::path& documentsDirectory) {
  if (documentsDirectory.empty()) return {programDirectory, true};
  // An installed program's folder is the system's, even for root, and a removal would leave the
  // file behind.
  if (IsInstalledProgramFolder(programDirectory)) return {documentsDirectory, false, true};
  if (MayCreateFilesIn(programDirectory)) return {programDirectory, true};
  return {documentsDirectory, false};
}

}  // namespace zumie
