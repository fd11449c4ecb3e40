#include "export/ranking_export.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/path_text.h"
#include "common/pause.h"
#include "common/state_texts.h"
#include "export/csv_lines.h"
#include "export/export_folder.h"
#include "export/failure_words.h"
#include "platform/system_charset.h"

namespace zumie {
namespace {

constexpr char32_t kLineEnd[] = U"\r\n";
constexpr char32_t kSavedMessage[] =
    U"同じディレクトリ内にsetting.csvというファイル名で保存しました。";
constexpr char32_t kWriteFailedTitle[] = U"書き込みエラー";

// The box's own advice, then the system's cause on a line of its own; and when setting.bak could
// not be written either, that too, so that the user knows that neither file holds the ranking.
Text WriteFailedMessage(const std::filesystem::path& path, const Text& cause,
                        const std::filesystem::path& backup,
                        const std::optional<Text>& backupCause) {
  Text message = U"ファイルの書き出しに失敗しました。\r\n" + AbsolutePathText(path) +
                 U"をExcel等で開いたままでプログラムを実行しないでください\r\n" + cause;
  if (backupCause) {
    message +=
        U"\r\n\r\n" + AbsolutePathText(backup) + U"にも書き出せませんでした。\r\n" + *backupCause;
  }
  return message;
}

// Beside the program the file needs no path; elsewhere "the same folder" would not be true.
Text SavedMessage(const ExportFolder& folder, const std::filesystem::path& csv) {
  if (folder.besideProgram) return kSavedMessage;
  if (folder.programInstalled) {
    return U"インストールされたプログラムのため、\r\n" + AbsolutePathText(csv) +
           U"に保存しました。";
  }
  return U"プログラムのフォルダには書き込めないため、\r\n" + AbsolutePathText(csv) +
         U"に保存しました。";
}

}  // namespace

void ExportToClipboard(const CommenterTable& table, std::int32_t rowCount, Clipboard& clipboard,
                       EventPump& events, TickClock& clock) {
  // All lines are taken before the first pause, which may let a clear or a fetch run.
  const std::vector<Text> lines = CsvLines(table, rowCount);
  Text text;
  for (const Text& line : lines) {
    text += line + kLineEnd;
    Pause(1, clock, events);
  }
  clipboard.ClearClipboard();
  clipboard.SetClipboardText(text);
}

std::optional<Text> WriteCsvFile(const std::filesystem::path& path, CsvWrite write,
                                 const CommenterTable& table, std::int32_t rowCount,
                                 const ExportWindow& window, FileOpener& files, TickClock& clock) {
  window.state.SetStatePanel(kSavingText);
  const std::vector<Text> lines = CsvLines(table, rowCount);
  try {
    const std::unique_ptr<OutputFile> file = files.Open(path);
    for (const Text& line : lines) {
      file->Write(EncodeForSystem(line + kLineEnd));
      Pause(1, clock, window.events);
    }
    file->Commit();
  } catch (const std::exception& error) {
    const Text cause = SystemCauseText(error);
    if (write == CsvWrite::Primary) {
      const std::filesystem::path backup = path.parent_path() / "setting.bak";
      const std::optional<Text> backupCause =
          WriteCsvFile(backup, CsvWrite::Fallback, table, rowCount, window, files, clock);
      window.messages.ShowMessage(WriteFailedMessage(path, cause, backup, backupCause),
                                  MessageIcon::None, Text(kWriteFailedTitle));
    }
    window.state.SetStatePanel(kReadyText);
    return cause;
  }
  window.state.SetStatePanel(kReadyText);
  return std::nullopt;
}

void ExportToCsvFile(const CommenterTable& table, std::int32_t rowCount, const ExportWindow& window,
                     FileOpener& files, TickClock& clock, const Folders& folders) {
  const ExportFolder folder = ChooseExportFolder(folders);
  if (!folder.besideProgram) {
    // A documents folder that cannot be made fails the write below, whose message names the file.
    std::error_code ignored;
    std::filesystem::create_directories(folder.path, ignored);
  }
  const std::filesystem::path csv = folder.path / "setting.csv";
  if (!WriteCsvFile(csv, CsvWrite::Primary, table, rowCount, window, files, clock)) {
    window.messages.ShowMessage(SavedMessage(folder, csv), MessageIcon::None, std::nullopt);
  }
}

}  // namespace zumie
