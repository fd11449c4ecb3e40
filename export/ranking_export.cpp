#include "export/ranking_export.h"

#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/path_text.h"
#include "common/pause.h"
#include "common/state_texts.h"
#include "common/system_charset.h"
#include "export/csv_lines.h"
#include "export/export_folder.h"

namespace zumie {
namespace {

constexpr char32_t kLineEnd[] = U"\r\n";
constexpr char32_t kSavedMessage[] =
    U"同じディレクトリ内にsetting.csvというファイル名で保存しました。";
constexpr char32_t kWriteFailedTitle[] = U"書き込みエラー";

Text FullPath(const std::filesystem::path& path) {
  return FromUtf8(Utf8Path(std::filesystem::absolute(path)));
}

Text WriteFailedMessage(const std::filesystem::path& path) {
  return U"ファイルの書き出しに失敗しました。\r\n" + FullPath(path) +
         U"をExcel等で開いたままでプログラムを実行しないでください";
}

// Beside the program the file needs no path; elsewhere "the same folder" would not be true.
Text SavedMessage(const ExportFolder& folder, const std::filesystem::path& csv) {
  if (folder.besideProgram) return kSavedMessage;
  if (folder.programInstalled) {
    return U"インストールされたプログラムのため、\r\n" + FullPath(csv) + U"に保存しました。";
  }
  return U"プログラムのフォルダには書き込めないため、\r\n" + FullPath(csv) + U"に保存しました。";
}

}  // namespace

void ExportToClipboard(const CommenterTable& table, std::int32_t rowCount,
                       ExportServices& services) {
  // All lines are taken before the first pause, which may let a clear or a fetch run.
  const std::vector<Text> lines = CsvLines(table, rowCount);
  Text text;
  for (const Text& line : lines) {
    text += line + kLineEnd;
    Pause(1, services.clock, services.events);
  }
  services.clipboard.ClearClipboard();
  services.clipboard.SetClipboardText(text);
}

bool WriteCsvFile(const std::filesystem::path& path, CsvWrite write, const CommenterTable& table,
                  std::int32_t rowCount, ExportServices& services) {
  services.state.SetStatePanel(kSavingText);
  const std::vector<Text> lines = CsvLines(table, rowCount);
  try {
    const std::unique_ptr<OutputFile> file = services.files.Open(path);
    for (const Text& line : lines) {
      file->Write(EncodeForSystem(line + kLineEnd));
      Pause(1, services.clock, services.events);
    }
    file->Commit();
  } catch (const std::exception&) {
    if (write == CsvWrite::Primary) {
      WriteCsvFile(path.parent_path() / "setting.bak", CsvWrite::Fallback, table, rowCount,
                   services);
      services.messages.ShowMessage(WriteFailedMessage(path), MessageIcon::None,
                                    Text(kWriteFailedTitle));
    }
    services.state.SetStatePanel(kReadyText);
    return false;
  }
  services.state.SetStatePanel(kReadyText);
  return true;
}

void ExportToCsvFile(const CommenterTable& table, std::int32_t rowCount, ExportServices& services) {
  const ExportFolder folder =
      ChooseExportFolder(services.programDirectory, services.documentsDirectory);
  if (!folder.besideProgram) {
    // A documents folder that cannot be made fails the write below, whose message names the file.
    std::error_code ignored;
    std::filesystem::create_directories(folder.path, ignored);
  }
  const std::filesystem::path csv = folder.path / "setting.csv";
  if (WriteCsvFile(csv, CsvWrite::Primary, table, rowCount, services)) {
    services.messages.ShowMessage(SavedMessage(folder, csv), MessageIcon::None, std::nullopt);
  }
}

}  // namespace zumie
