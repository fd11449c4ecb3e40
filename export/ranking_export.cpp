#include "export/ranking_export.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "common/path_text.h"
#include "common/pause.h"
#include "common/state_texts.h"
#include "common/system_charset.h"
#include "export/csv_lines.h"

namespace zumie {
namespace {

constexpr char32_t kLineEnd[] = U"\r\n";
constexpr char32_t kSavedMessage[] =
    U"同じディレクトリ内にsetting.csvというファイル名で保存しました。";
constexpr char32_t kWriteFailedTitle[] = U"書き込みエラー";

Text WriteFailedMessage(const std::filesystem::path& path) {
  return U"ファイルの書き出しに失敗しました。\r\n" +
         FromUtf8(Utf8Path(std::filesystem::absolute(path))) +
         U"をExcel等で開いたままでプログラムを実行しないでください";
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
      WriteCsvFile(services.programDirectory / "setting.bak", CsvWrite::Fallback, table, rowCount,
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
  if (WriteCsvFile(services.programDirectory / "setting.csv", CsvWrite::Primary, table, rowCount,
                   services)) {
    services.messages.ShowMessage(kSavedMessage, MessageIcon::None, std::nullopt);
  }
}

}  // namespace zumie
