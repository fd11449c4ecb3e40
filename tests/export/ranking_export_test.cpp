#include "export/ranking_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "common/path_text.h"
#include "common/state_texts.h"
#include "platform/system_charset.h"
#include "tests/support/fake_window.h"
#include "tests/support/file_faults.h"
#include "tests/support/files.h"
#include "tests/support/install_layout.h"
#include "tests/support/tally_slots.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;
using testing::FailingMidwayOpener;
using testing::FakeWindow;
using testing::MakeUnwritable;
using testing::Record;
using testing::Unmount;

// Every line in slot order, the order in which the names were first seen.
constexpr char kAllLines[] = "たろう,3,2005/12\r\n\"a,b\",1,2005/12\r\nﾐｹ,2,2005/11\r\n";
// The same lines as the file holds them: in the system's code page (Shift_JIS on a Japanese
// Windows, the locale's UTF-8 on Linux).
const std::string kAllLinesInFile = EncodeForSystem(FromUtf8(kAllLines));
constexpr char kOldCsv[] = "old,9,2004/01\r\nolder,8,2004/01\r\nand more,7,2004/01\r\n";

// Three commenters in slot order, shown in a list of three rows sorted by count, most first: an
// order other than the slots'.
struct Rig {
  FakeWindow window;
  InstantTickClock clock;
  CommenterTable table;
  testing::ScopedTempDir folder;
  // The user's home, whose documents folder is not there yet.
  testing::ScopedTempDir home;
  ReplacingFileOpener replacing;
  Folders folders{folder.Path(), Documents()};

  Rig() {
    Record(table, U"たろう", 3, U"2005/12");
    Record(table, U"a,b", 1, U"2005/12");
    Record(table, U"ﾐｹ", 2, U"2005/11");
    window.rows = {
        {U"たろう", U"  3", U"2005/12"}, {U"ﾐｹ", U"  2", U"2005/11"}, {U"a,b", U"  1", U"2005/12"}};
    window.sortKey = 1;
    window.sortOrder = 1;
    window.sorted = true;
  }
  // Read-only mounts over setting.csv and the program's folder go before the folders, even when a
  // check stopped the test.
  ~Rig() {
    Unmount(Csv());
    Unmount(folder.Path());
  }
  // The user presses the clear button in each pause of the export.
  void ClearInEveryPause() {
    window.onPendingEvents = [this] {
      window.rows.clear();
      table.ResetCommenterTable();
    };
  }
  fs::path Csv() const { return folder.Path() / "setting.csv"; }
  fs::path Bak() const { return folder.Path() / "setting.bak"; }
  fs::path Documents() const { return home.Path() / "Documents"; }
  ExportWindow Window() { return {window, window, window}; }
  // Nothing but the given names in the program's folder: no temporary file is left behind.
  void ExpectOnly(std::vector<std::string> names) const {
    std::vector<std::string> found = testing::Entries(folder.Path());
    std::sort(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(found, names);
  }
};

TEST(ClipboardExportTest, PutsEveryLineInSlotOrderOnTheClipboard) {
  Rig rig;
  ExportToClipboard(rig.table, rig.window.RowCount(), rig.window, rig.window, rig.clock);
  EXPECT_EQ(rig.window.clipboard, FromUtf8(kAllLines));
  EXPECT_TRUE(rig.window.stateHistory.empty());
  EXPECT_TRUE(rig.window.messages.empty());
}

TEST(ClipboardExportTest, AnEmptyListGivesAnEmptyText) {
  Rig rig;
  rig.window.rows.clear();
  rig.window.clipboard = U"earlier";
  ExportToClipboard(rig.table, rig.window.RowCount(), rig.window, rig.window, rig.clock);
  EXPECT_EQ(rig.window.clipboard, Text());
}

TEST(ClipboardExportTest, AClearDuringTheExportChangesNothingOfIt) {
  Rig rig;
  rig.ClearInEveryPause();
  ExportToClipboard(rig.table, rig.window.RowCount(), rig.window, rig.window, rig.clock);
  EXPECT_EQ(rig.window.clipboard, FromUtf8(kAllLines));
}

TEST(FileExportTest, ReplacesSettingCsvWholeAndConfirms) {
  Rig rig;
  testing::WriteBytes(rig.Csv(), kOldCsv);
  ExportToCsvFile(rig.table, rig.window.RowCount(), rig.Window(), rig.replacing, rig.clock,
                  rig.folders);

  EXPECT_EQ(testing::ReadBytes(rig.Csv()), kAllLinesInFile);
  EXPECT_EQ(rig.window.stateHistory, (std::vector<Text>{kSavingText, kReadyText}));
  ASSERT_EQ(rig.window.messages.size(), 1u);
  EXPECT_EQ(rig.window.messages[0].text,
            U"同じディレクトリ内にsetting.csvというファイル名で保存しました。");
  EXPECT_EQ(rig.window.messages[0].icon, MessageIcon::None);
  EXPECT_EQ(rig.window.messages[0].title, std::nullopt);
  rig.ExpectOnly({"setting.csv"});
  EXPECT_FALSE(fs::exists(rig.Documents()));
}

TEST(FileExportTest, AnEmptyListWritesAnEmptyFile) {
  Rig rig;
  rig.window.rows.clear();
  ExportToCsvFile(rig.table, rig.window.RowCount(), rig.Window(), rig.replacing, rig.clock,
                  rig.folders);
  EXPECT_EQ(testing::ReadBytes(rig.Csv()), "");
  EXPECT_EQ(rig.window.messages.size(), 1u);
}

TEST(FileExportTest, AClearDuringTheExportChangesNothingOfIt) {
  Rig rig;
  rig.ClearInEveryPause();
  ExportToCsvFile(rig.table, rig.window.RowCount(), rig.Window(), rig.replacing, rig.clock,
                  rig.folders);
  EXPECT_EQ(testing::ReadBytes(rig.Csv()), kAllLinesInFile);
}

enum class Fault { IsDirectory, NotWritable, FailsMidway };

class FileExportFaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(FileExportFaultTest, FallsBackToSettingBakAndKeepsTheOldFile) {
  Rig rig;
  FailingMidwayOpener midway(rig.Csv(), 10);
  FileOpener* opener = &rig.replacing;
  switch (GetParam()) {
    case Fault::IsDirectory:
      fs::create_directory(rig.Csv());
      testing::WriteBytes(rig.Csv() / "inside.txt", kOldCsv);
      break;
    case Fault::NotWritable:
      testing::WriteBytes(rig.Csv(), kOldCsv);
      if (!MakeUnwritable(rig.Csv())) GTEST_SKIP() << testing::kCannotMakeUnwritable;
      break;
    case Fault::FailsMidway:
      testing::WriteBytes(rig.Csv(), kOldCsv);
      opener = &midway;
      break;
  }

  ExportToCsvFile(rig.table, rig.window.RowCount(), rig.Window(), *opener, rig.clock, rig.folders);

  EXPECT_EQ(testing::ReadBytes(rig.Bak()), kAllLinesInFile);
  ASSERT_EQ(rig.window.messages.size(), 1u);
  // The box's advice, then the system's cause on a line of its own.
  const Text advice = U"ファイルの書き出しに失敗しました。\r\n" + FromUtf8(Utf8Path(rig.Csv())) +
                      U"をExcel等で開いたままでプログラムを実行しないでください\r\n";
  const Text& text = rig.window.messages[0].text;
  ASSERT_TRUE(text.starts_with(advice)) << ToUtf8(text);
  const Text cause = text.substr(advice.size());
  EXPECT_EQ(cause.find(U'\n'), Text::npos) << ToUtf8(cause);
  // The system words the other faults in its own way (Wine: "Windows error 336" for a folder).
  if (GetParam() == Fault::FailsMidway) {
    EXPECT_EQ(cause, FromUtf8(std::make_error_code(std::errc::no_space_on_device).message()));
  } else {
    EXPECT_FALSE(cause.empty());
  }
  EXPECT_EQ(rig.window.messages[0].title, Text(U"書き込みエラー"));
  EXPECT_EQ(rig.window.messages[0].icon, MessageIcon::None);
  EXPECT_EQ(rig.window.stateHistory.back(), kReadyText);
  if (GetParam() == Fault::IsDirectory) {
    EXPECT_EQ(testing::ReadBytes(rig.Csv() / "inside.txt"), kOldCsv);
  } else {
    EXPECT_EQ(testing::ReadBytes(rig.Csv()), kOldCsv);
  }
  rig.ExpectOnly({"setting.csv", "setting.bak"});
  EXPECT_FALSE(fs::exists(rig.Documents()));
}

INSTANTIATE_TEST_SUITE_P(Faults, FileExportFaultTest,
                         ::testing::Values(Fault::IsDirectory, Fault::NotWritable,
                                           Fault::FailsMidway));

TEST(FileExportTest, WhenSettingBakFailsTooOneMessageIsShown) {
  Rig rig;
  const fs::path full = rig.folder.Path();
  const testing::SmallFileSystem small(full);
  if (!small.Refusal().empty()) GTEST_SKIP() << small.Refusal();
  // The old file lives on the full file system too, which leaves no room for a new one.
  testing::WriteBytes(rig.Csv(), kOldCsv);
  std::string filler(4096, 'x');
  for (int i = 0; i < 8; ++i) {
    std::ofstream(full / ("filler" + std::to_string(i)), std::ios::binary) << filler;
  }

  ExportToCsvFile(rig.table, rig.window.RowCount(), rig.Window(), rig.replacing, rig.clock,
                  rig.folders);

  ASSERT_EQ(rig.window.messages.size(), 1u);
  EXPECT_EQ(rig.window.messages[0].title, Text(U"書き込みエラー"));
  // Both writes are named with the system's cause: no file holds the ranking.
  const Text noSpace = FromUtf8(std::make_error_code(std::errc::no_space_on_device).message());
  EXPECT_EQ(rig.window.messages[0].text,
            U"ファイルの書き出しに失敗しました。\r\n" + FromUtf8(Utf8Path(rig.Csv())) +
                U"をExcel等で開いたままでプログラムを実行しないでください\r\n" + noSpace +
                U"\r\n\r\n" + FromUtf8(Utf8Path(rig.Bak())) + U"にも書き出せませんでした。\r\n" +
                noSpace);
  EXPECT_EQ(testing::ReadBytes(rig.Csv()), kOldCsv);
  EXPECT_FALSE(fs::exists(rig.Bak()));
}

TEST(FileExportTest, TheFolderIsChosenAtEachExport) {
  Rig rig;
  ExportToCsvFile(rig.table, rig.window.RowCount(), rig.Window(), rig.replacing, rig.clock,
                  rig.folders);
  if (!MakeUnwritable(rig.folder.Path())) GTEST_SKIP() << testing::kCannotMakeUnwritable;
  ExportToCsvFile(rig.table, rig.window.RowCount(), rig.Window(), rig.replacing, rig.clock,
                  rig.folders);

  rig.ExpectOnly({"setting.csv"});
  EXPECT_EQ(testing::ReadBytes(rig.Documents() / "setting.csv"), kAllLinesInFile);
}

// An installed program exports to the documents folder even when its folder takes files, as it
// does for root, so that nothing of the user's is left among the install's files.
TEST(FileExportTest, AnInstalledProgramWritesInTheDocumentsFolderWhoeverRunsIt) {
  Rig rig;
  const testing::InstalledProgramFolder installed(rig.folder.Path());
  rig.folders.program = installed.Path();

  ExportToCsvFile(rig.table, rig.window.RowCount(), rig.Window(), rig.replacing, rig.clock,
                  rig.folders);

  EXPECT_EQ(testing::ReadBytes(rig.Documents() / "setting.csv"), kAllLinesInFile);
  EXPECT_TRUE(testing::Entries(installed.Path()).empty());
  ASSERT_EQ(rig.window.messages.size(), 1u);
  EXPECT_EQ(rig.window.messages[0].text, U"インストールされたプログラムのため、\r\n" +
                                             FromUtf8(Utf8Path(rig.Documents() / "setting.csv")) +
                                             U"に保存しました。");
}

// The program's folder read-only for the user, as once the program is installed.
class UnwritableProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!MakeUnwritable(rig.folder.Path())) GTEST_SKIP() << testing::kCannotMakeUnwritable;
  }
  fs::path DocumentsCsv() const { return rig.Documents() / "setting.csv"; }
  // The box names the failed file and the system's cause, and setting.bak beside it when that
  // failed too.
  void ExpectWriteFailedFor(const fs::path& csv, bool backupFailed) const {
    ASSERT_EQ(rig.window.messages.size(), 1u);
    const Text& text = rig.window.messages[0].text;
    EXPECT_TRUE(text.starts_with(U"ファイルの書き出しに失敗しました。\r\n" +
                                 FromUtf8(Utf8Path(csv)) +
                                 U"をExcel等で開いたままでプログラムを実行しないでください\r\n"))
        << ToUtf8(text);
    const Text backup =
        FromUtf8(Utf8Path(csv.parent_path() / "setting.bak")) + U"にも書き出せませんでした。\r\n";
    EXPECT_EQ(text.find(backup) != Text::npos, backupFailed) << ToUtf8(text);
    EXPECT_EQ(rig.window.messages[0].title, Text(U"書き込みエラー"));
  }

  Rig rig;
};

TEST_F(UnwritableProgramFolderTest, WritesSettingCsvInTheDocumentsFolderAndNamesItsPath) {
  ExportToCsvFile(rig.table, rig.window.RowCount(), rig.Window(), rig.replacing, rig.clock,
                  rig.folders);

  EXPECT_EQ(testing::ReadBytes(DocumentsCsv()), kAllLinesInFile);
  EXPECT_EQ(rig.window.stateHistory, (std::vector<Text>{kSavingText, kReadyText}));
  ASSERT_EQ(rig.window.messages.size(), 1u);
  EXPECT_EQ(rig.window.messages[0].text, U"プログラムのフォルダには書き込めないため、\r\n" +
                                             FromUtf8(Utf8Path(DocumentsCsv())) +
                                             U"に保存しました。");
  EXPECT_EQ(rig.window.messages[0].icon, MessageIcon::None);
  EXPECT_EQ(rig.window.messages[0].title, std::nullopt);
  EXPECT_EQ(testing::Entries(rig.Documents()), std::vector<std::string>{"setting.csv"});
  rig.ExpectOnly({});
}

TEST_F(UnwritableProgramFolderTest, SettingBakFollowsAFailedSettingCsvIntoTheDocumentsFolder) {
  fs::create_directories(DocumentsCsv());

  ExportToCsvFile(rig.table, rig.window.RowCount(), rig.Window(), rig.replacing, rig.clock,
                  rig.folders);

  EXPECT_EQ(testing::ReadBytes(rig.Documents() / "setting.bak"), kAllLinesInFile);
  ExpectWriteFailedFor(DocumentsCsv(), false);
  EXPECT_TRUE(fs::is_empty(DocumentsCsv()));
  rig.ExpectOnly({});
}

// With no documents folder to take them, the write fails where it was tried and says so, and
// setting.bak fails there too.
TEST_F(UnwritableProgramFolderTest, WithoutAUsableDocumentsFolderTheWriteFailsAndSaysWhere) {
  testing::WriteBytes(rig.home.Path() / "file", "");
  const struct {
    const char* name;
    fs::path documents;
    fs::path failedCsv;
  } cases[] = {
      {"unknown", fs::path(), rig.Csv()},
      {"cannot be made", rig.home.Path() / "file" / "Documents",
       rig.home.Path() / "file" / "Documents" / "setting.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rig.window.messages.clear();
    rig.folders.documents = c.documents;

    ExportToCsvFile(rig.table, rig.window.RowCount(), rig.Window(), rig.replacing, rig.clock,
                    rig.folders);

    ExpectWriteFailedFor(c.failedCsv, true);
    rig.ExpectOnly({});
    EXPECT_EQ(testing::Entries(rig.home.Path()), std::vector<std::string>{"file"});
  }
}

}  // namespace
}  // namespace zumie
