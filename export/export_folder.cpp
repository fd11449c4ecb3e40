#include "export/export_folder.h"

#include "platform/folder_rights.h"
#include "platform/install_place.h"

namespace zumie {

ExportFolder ChooseExportFolder(const Folders& folders) {
  if (folders.documents.empty()) return {folders.program, true};
  // An installed program's folder is the system's, even for root, and a removal would leave the
  // file behind.
  if (IsInstalledProgramFolder(folders.program)) return {folders.documents, false, true};
  if (MayCreateFilesIn(folders.program)) return {folders.program, true};
  return {folders.documents, false};
}

}  // namespace zumie
