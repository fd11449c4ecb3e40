#include "export/export_folder.h"

#include "common/folder_rights.h"

namespace zumie {

ExportFolder ChooseExportFolder(const std::filesystem::path& programDirectory,
                                const std::filesystem::path& documentsDirectory) {
  if (documentsDirectory.empty() || MayCreateFilesIn(programDirectory)) {
    return {programDirectory, true};
  }
  return {documentsDirectory, false};
}

}  // namespace zumie
