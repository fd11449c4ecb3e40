/*
 * Drives the real form by window messages and compares what its controls, the clipboard, the saved
 * files and the loopback server then show. The fixture opens a new form for each test on one
 * thread, and clicks are sent rather than posted, so an action has ended when its click returns.
 * An action that opens a message box or a popup menu, or that waits on a slow download, holds that
 * thread, so a helper thread must be started before the click to answer it. Tests fill the table
 * either by fetching the sample page from the server or by recording names directly and then
 * refreshing the list.
 */
#include "app/win32/win32_form.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/form/web_addresses.h"
#include "common/path_text.h"
#include "common/state_texts.h"
#include "export/output_file.h"
#include "loopback/loopback_server.h"
#include "platform/steady_tick_clock.h"
#include "platform/system_charset.h"
#include "platform/wide_text.h"
#include "retrieval/http_downloader.h"
#include "tests/support/control_places.h"
#include "tests/support/files.h"
#include "tests/support/sample_rankings.h"
#include "tests/support/tally_slots.h"
#include "tests/win32/message_box_closer.h"
#include "view/ranking_list.h"

namespace zumie {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::kRanking200409To200412;
using testing::kRanking200512;
using testing::MessageBoxCloser;
using testing::Record;
using testing::SeenBox;

// Goes from UTF-16 by way of UTF-8 to the 32-bit Text, so a character of two UTF-16 units becomes
// one element and compares equal to a U"" literal.
Text FromWide(const std::wstring& text) { return FromUtf8(NarrowToUtf8(text)); }

// Takes the place of the shell: records the pages the window asks to open.
class PageRecorder final : public WebBrowser {
 public:
  void OpenPage(const std::wstring& address) override { pages.push_back(NarrowToUtf8(address)); }
  std::vector<std::string> pages;
};

// The real window on the real retrieval (WinHTTP), against the loopback server, driven by the
// messages that the user's clicks and keys would send.
class Win32FormTest : public ::testing::Test {
 protected:
  // The clipboard is shared by the whole session and outlives a test, so it is emptied first; text
  // found on it later was then put there during this test.
  void SetUp() override {
    EmptyTheClipboard();
    Open(programFolder.Path());
  }
  // Builds a form on the fixture's own table, services and browser, so a second call keeps what
  // the table holds. The new form is constructed before the assignment drops the old one; a test
  // that wants just one window at a time resets form first.
  void Open(const std::filesystem::path& programDirectory) {
    form = std::make_unique<Win32Form>(table, FrontEndServices{clock, downloader, files},
                                       Folders{programDirectory, Documents()}, browser,
                                       WidenUtf8(server.CgiAddress()));
    ShowWindow(form->Handle(), SW_SHOWNORMAL);
  }
  std::filesystem::path Documents() const { return home.Path() / "Documents"; }

  // Throws on an unknown name, so that a misspelt control ends the test with its name instead of
  // sending messages to a null window.
  HWND Control(const char* name) {
    HWND control = form->Control(name);
    if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return control;
  }
  // BM_CLICK makes the button notify its parent as a mouse click would. SendMessageW returns after
  // the form has handled that, so the results can be read on the next line.
  void Click(const char* name) { SendMessageW(Control(name), BM_CLICK, 0, 0); }
  void SetText(const char* name, const wchar_t* text) {
    SendMessageW(Control(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }
  std::wstring TextOf(const char* name) {
    wchar_t text[256] = {};
    SendMessageW(Control(name), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    return text;
  }
  // SB_GETTEXTW is given no buffer size, so the panel's text with its terminator must fit the 256
  // characters here. Part 0 is the state and part 1 the count of names.
  Text Panel(int part) {
    wchar_t text[256] = {};
    SendMessageW(Control("StatusBar1"), SB_GETTEXTW, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(text));
    return FromWide(text);
  }
  HWND List() { return Control("ListView1"); }

  // The rows in the order the list shows them.
  std::vector<RankingRow> ShownRows() {
    std::vector<RankingRow> rows;
    // Reads the cells back from the control itself rather than from the table, so the result has
    // the list's current sort order and the counts with their padding.
    const auto count = SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0);
    for (int index = 0; index < count; ++index) {
      RankingRow row;
      for (int column = 0; column < 3; ++column) {
        wchar_t text[256] = {};
        LVITEMW item = {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 256;
        SendMessageW(List(), LVM_GETITEMTEXTW, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&item));
        row[static_cast<std::size_t>(column)] = FromWide(text);
      }
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<Text> ShownColumn(int column) {
    std::vector<Text> texts;
    for (const RankingRow& row : ShownRows())
      texts.push_back(row[static_cast<std::size_t>(column)]);
    return texts;
  }

  // A press and release of the left button in the middle of the column's header.
  void ClickHeader(int column) {
    // The header is a child window of the list with client coordinates of its own. HDM_GETITEMRECT
    // answers in those, so the middle can go into the mouse messages unconverted.
    HWND header = reinterpret_cast<HWND>(SendMessageW(List(), LVM_GETHEADER, 0, 0));
    RECT place = {};
    SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&place));
    const LPARAM middle =
        MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    // Both messages are needed: the header takes the press first and reports a click to its parent
    // on the release over the same item.
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    SendMessageW(header, WM_LBUTTONUP, 0, middle);
  }
  // The header's sort arrow: HDF_SORTUP, HDF_SORTDOWN or 0.
  int SortArrow(int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(List(), LVM_GETHEADER, 0, 0));
    HDITEMW item = {};
    item.mask = HDI_FORMAT;
    SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&item));
    // The format also holds the column's alignment and other bits; the mask leaves just the arrow,
    // so the result can be compared with one flag.
    return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
  }
  // A double-click at the point in the list's client area.
  void DoubleClickList(POINT point) {
    // Sends just the last two messages of a double-click, without the first press and release. A
    // test that needs a selected row therefore selects it beforehand.
    SendMessageW(List(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    SendMessageW(List(), WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
  }

  static void EmptyTheClipboard() {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
  }
  static void PutOnClipboard(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // The clipboard requires movable memory, and CF_UNICODETEXT ends at a null character, hence
    // the one extra character.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    // From here the system owns the memory, so it is not freed in this function.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
  }
  // The clipboard's text, or nothing when it holds none.
  static std::optional<std::wstring> ClipboardText() {
    // Throws instead of returning nothing, because nothing is a result that tests expect of an
    // emptied clipboard.
    if (!OpenClipboard(nullptr)) throw std::runtime_error("cannot open the clipboard");
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
      // Copies the text while the memory is locked and the clipboard open; the handle belongs to
      // the clipboard and may not be used after it is closed.
      text = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }

  // Members are destroyed in reverse order, so the server, the folders, the table and the clock,
  // being declared before the form, outlast it.
  loopback::LoopbackServer server;
  testing::ScopedTempDir programFolder;
  testing::ScopedTempDir home;
  CommenterTable table;
  SteadyTickClock clock;
  // Null until Open() assigns it and again after a reset. The downloader's callback reads this
  // pointer at each call, so it follows the form of the latest Open() and returns false while
  // there is none.
  std::unique_ptr<Win32Form> form;
  // As wWinMain has it: the download pumps the window's messages and stops once it is closed.
  HttpDownloader downloader{
      {}, [this] { return form != nullptr && form->Controller().PumpAndCheckClosing(); }};
  ReplacingFileOpener files;
  PageRecorder browser;
};

TEST_F(Win32FormTest, StartsWithItsTextsAndPanelsInTheChosenFont) {
  wchar_t caption[256] = {};
  GetWindowTextW(form->Handle(), caption, 256);
  EXPECT_EQ(NarrowToUtf8(caption), "zumieコメントランキング(" ZUMIE_VERSION ")");
  EXPECT_EQ(NarrowToUtf8(TextOf("Text1")), server.CgiAddress());
  // The month that Command1 fetches in the tests below, none of which types one in; it matches the
  // page zumie200512.html.
  EXPECT_EQ(TextOf("Text2"), L"2005/12");
  EXPECT_EQ(TextOf("Command3"), L"クリップボードにコピー");
  EXPECT_EQ(SendMessageW(Control("Option1_0"), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(Panel(0), kReadyText);
  EXPECT_EQ(Panel(1), CountPanelText(0));
  EXPECT_EQ(form->FontFamily(), L"Noto Sans CJK JP");
}

TEST_F(Win32FormTest, EveryControlStandsAtItsTwipsScaledByTheWindowsDpi) {
  const UINT dpi = GetDpiForWindow(form->Handle());
  // There are 1440 twips to an inch, and MulDiv rounds to the nearest pixel: at 96 dpi, 15 twips
  // are 1 pixel and 100 twips are 6.67, so 7.
  const auto px = [dpi](int twips) { return MulDiv(twips, static_cast<int>(dpi), 1440); };
  RECT client = {};
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(client.right, px(kFormWidth));
  EXPECT_EQ(client.bottom, px(kFormHeight));

  const std::vector<std::pair<const char*, TwipsPlace>> places = testing::ControlPlaces();
  for (const auto& [name, place] : places) {
    RECT shown = {};
    GetWindowRect(Control(name), &shown);
    // GetWindowRect gives screen coordinates, while the places are relative to the form's client
    // area. The RECT is converted as its two corner points.
    MapWindowPoints(HWND_DESKTOP, form->Handle(), reinterpret_cast<POINT*>(&shown), 2);
    // Position and size are rounded separately and then added. At 96 dpi a left of 100 and a width
    // of 100 twips end at 7 + 7 = 14, where rounding the sum of 200 would give 13.
    EXPECT_EQ(std::vector<LONG>({shown.left, shown.top, shown.right, shown.bottom}),
              std::vector<LONG>({px(place.left), px(place.top), px(place.left) + px(place.width),
                                 px(place.top) + px(place.height)}))
        << name;
  }
  EXPECT_EQ(SendMessageW(List(), LVM_GETCOLUMNWIDTH, 1, 0), px(kListColumns[1].width));
  int parts[2] = {};
  // The message returns the number of parts and fills in their right edges, so the first edge is
  // also the width of the state panel.
  EXPECT_EQ(SendMessageW(Control("StatusBar1"), SB_GETPARTS, 2, reinterpret_cast<LPARAM>(parts)),
            2);
  EXPECT_EQ(parts[0], px(kStatePanelWidth));
}

TEST_F(Win32FormTest, Command1FetchesTheMonthAndCommand3CopiesTheRankingAsCsv) {
  Click("Command1");

  // One request shows that the rows came from the server by a single fetch of the month's page.
  EXPECT_EQ(server.RequestCount(loopback::LoopbackServer::PagePath("zumie200512.html")), 1);
  EXPECT_THAT(ShownRows(), ElementsAreArray(kRanking200512));
  EXPECT_EQ(Panel(0), kReadyText);
  EXPECT_EQ(Panel(1), CountPanelText(8));
  EXPECT_TRUE(IsWindowEnabled(Control("Command1")));
  EXPECT_EQ(SortArrow(1), HDF_SORTDOWN);

  // The CSV keeps the list's order but drops the padding of the counts: the row shown with "  4"
  // is copied as "4".
  Click("Command3");
  EXPECT_EQ(ClipboardText(),
            L"たろう,4,2005/12\r\nﾐｹ,2,2005/12\r\n山田花子,1,2005/12\r\nＡＢＣ,1,2005/12\r\n"
            L"まる こ,1,2005/12\r\nゆき①,1,2005/12\r\nポチ,1,2005/12\r\nこはる,1,2005/12\r\n");
}

// Chooses the first item of the next popup menu that the calling thread opens, from a thread of
// its own, by the keys a user would press; it gives up at its deadline.
class FirstMenuItemChooser {
 public:
  FirstMenuItemChooser()
      : owner_(GetCurrentThreadId()), watcher_([this] {
          // Bounds the wait, so that a menu that does not open makes the test fail instead of
          // leaving the destructor's join waiting for good.
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          while (std::chrono::steady_clock::now() < deadline) {
            HWND menu = nullptr;
            EnumThreadWindows(
                owner_,
                [](HWND window, LPARAM found) {
                  wchar_t name[16] = {};
                  GetClassNameW(window, name, 16);
                  // "#32768" is the window class that Windows gives to popup menus.
                  if (!IsWindowVisible(window) || lstrcmpW(name, L"#32768") != 0) return TRUE;
                  *reinterpret_cast<HWND*>(found) = window;
                  return FALSE;
                },
                reinterpret_cast<LPARAM>(&menu));
            if (menu != nullptr) {
              // A menu opens with no item highlighted, so Down moves to the first item and Enter
              // chooses it. The keys are posted because the menu's own message loop on the owner
              // thread takes them from the queue.
              PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
              PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  // Waits until a menu was answered or the deadline passed, so the end of the chooser's scope is
  // also the end of its thread.
  ~FirstMenuItemChooser() { watcher_.join(); }

 private:
  // Must stay declared before watcher_: members are initialised in this order, and the thread
  // reads owner_ as soon as it starts.
  DWORD owner_;
  std::thread watcher_;
};

// The list's right-click menu: its first item puts the ranking on the clipboard as HTML (CF_HTML,
// UTF-8, its offsets framing the fragment) with the aligned table beside it as text.
TEST_F(Win32FormTest, TheListsRightClickMenuCopiesTheRankingAsHtmlWithItsText) {
  Click("Command1");
  {
    // Started before the message below, which does not return while the menu is open.
    FirstMenuItemChooser chooser;
    // A position of -1 is what Windows sends when the menu is asked for by the keyboard, so no
    // point in the list has to be worked out.
    SendMessageW(List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List()), static_cast<LPARAM>(-1));
  }
  ASSERT_TRUE(OpenClipboard(nullptr));
  std::string html;
  // Registering a name that is already registered returns the same format number, so this finds
  // the data whoever registered the format first.
  if (HANDLE data = GetClipboardData(RegisterClipboardFormatW(L"HTML Format")); data != nullptr) {
    html = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  // Closed before ClipboardText() below, which opens the clipboard itself.
  CloseClipboard();
  ASSERT_EQ(html.rfind("Version:0.9\r\n", 0), 0u) << html;
  // Reads the number after the first "key:" in the header; stoul skips no digits and takes leading
  // zeros, so "StartFragment:0000000105" gives 105. A missing key gives 0. The offsets count
  // bytes, as html does, so they can be passed to substr directly.
  const auto offset = [&](const std::string& key) {
    const std::size_t at = html.find(key + ":");
    return at == std::string::npos ? 0 : std::stoul(html.substr(at + key.size() + 1, 10));
  };
  const std::string fragment =
      html.substr(offset("StartFragment"), offset("EndFragment") - offset("StartFragment"));
  EXPECT_EQ(fragment.rfind("<div style=", 0), 0u) << fragment;
  EXPECT_NE(fragment.find(">2005/12 コメントランキング</p>"), std::string::npos);
  EXPECT_NE(fragment.find(">たろう</td>"), std::string::npos);
  EXPECT_TRUE(fragment.ends_with("</div>\n")) << fragment;
  const std::optional<std::wstring> text = ClipboardText();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind(L"順位", 0), 0u);
}

TEST_F(Win32FormTest, Command4WritesSettingCsvInTheSystemCodePageAndConfirmsIt) {
  Click("Command1");
  // Created on the thread that will open the box, since it watches the windows of its creator, and
  // before the click, which does not return until the box is closed.
  MessageBoxCloser closer;

  Click("Command4");

  // Seen() joins the watching thread before it hands out the list, so the boxes can be read
  // without a lock.
  const std::vector<SeenBox>& seen = closer.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, L"zumieCOMMENT");
  EXPECT_EQ(seen[0].text, L"同じディレクトリ内にsetting.csvというファイル名で保存しました。");
  const std::string csv = testing::ReadBytes(programFolder.Path() / "setting.csv");
  EXPECT_EQ(csv, EncodeForSystem(U"たろう,4,2005/12\r\nﾐｹ,2,2005/12\r\n山田花子,1,2005/12\r\n"
                                 U"ＡＢＣ,1,2005/12\r\nまる こ,1,2005/12\r\nゆき①,1,2005/12\r\n"
                                 U"ポチ,1,2005/12\r\nこはる,1,2005/12\r\n"));
  // たろう in Shift_JIS.
  EXPECT_EQ(csv.substr(0, 6), "\x82\xbd\x82\xeb\x82\xa4");
  // The saved file is the folder's only entry, so neither a backup nor a temporary file stays
  // behind, and the Documents folder was not even created.
  EXPECT_THAT(testing::Entries(programFolder.Path()), ElementsAre("setting.csv"));
  EXPECT_FALSE(std::filesystem::exists(Documents()));
  EXPECT_EQ(Panel(0), kReadyText);
}

// Wine run by root lets every folder be written, so a program folder that is not there stands for
// one the user may not create files in.
TEST_F(Win32FormTest, Command4WithoutRightsBesideTheProgramSavesInTheDocumentsFolder) {
  // Destroys the form of SetUp() first, so that two windows do not exist together while the second
  // is built.
  form.reset();
  Open(programFolder.Path() / "not-there");
  Record(table, U"abc", 5, U"2005/12");
  // Recording changes just the table; the list shows the new name after this call.
  RefreshRankingList(table, form->Controller());
  MessageBoxCloser closer;

  Click("Command4");

  const std::vector<SeenBox>& seen = closer.Seen();
  ASSERT_EQ(seen.size(), 1u);
  // The test does not create this folder, so the save has to make it before it can write the file.
  const std::filesystem::path csv = Documents() / "setting.csv";
  EXPECT_EQ(seen[0].text, L"プログラムのフォルダには書き込めないため、\r\n" +
                              WidenUtf8(Utf8Path(std::filesystem::absolute(csv))) +
                              L"に保存しました。");
  EXPECT_EQ(testing::ReadBytes(csv), EncodeForSystem(U"abc,5,2005/12\r\n"));
  EXPECT_THAT(testing::Entries(programFolder.Path()), IsEmpty());
}

TEST_F(Win32FormTest, Command4OnAnUnwritableSettingCsvWritesTheBackupAndShowsTheWriteError) {
  Record(table, U"abc", 5, U"2005/12");
  RefreshRankingList(table, form->Controller());
  const std::filesystem::path target = programFolder.Path() / "setting.csv";
  // A folder that bears the file's name stands in the way, so setting.csv cannot be written as a
  // file, whatever the user's rights.
  std::filesystem::create_directory(target);
  MessageBoxCloser closer;

  Click("Command4");

  const std::vector<SeenBox>& seen = closer.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, L"書き込みエラー");
  // The box's advice, then the system's cause on a line of its own.
  const std::wstring advice = L"ファイルの書き出しに失敗しました。\r\n" +
                              WidenUtf8(Utf8Path(std::filesystem::absolute(target))) +
                              L"をExcel等で開いたままでプログラムを実行しないでください\r\n";
  ASSERT_TRUE(seen[0].text.starts_with(advice));
  // The text must go on after the advice and hold no further line break, which pins the cause to
  // one line without fixing its wording, as that comes from the system.
  EXPECT_GT(seen[0].text.size(), advice.size());
  EXPECT_EQ(seen[0].text.find(L'\n', advice.size()), std::wstring::npos);
  EXPECT_EQ(testing::ReadBytes(programFolder.Path() / "setting.bak"),
            EncodeForSystem(U"abc,5,2005/12\r\n"));
  EXPECT_EQ(Panel(0), kReadyText);
}

TEST_F(Win32FormTest, ServerNotFoundPageShowsTheWarningUnderTheApplicationTitle) {
  const std::string page = loopback::LoopbackServer::PagePath("zumie200512.html");
  // The request itself succeeds; it is the body that holds the error page, so the form has to
  // recognise it by its content.
  server.RespondBody(page, testing::ReadBytes(std::filesystem::path(ZUMIE_TEST_DATA_DIR) /
                                              "server_not_found.html"));
  MessageBoxCloser closer;

  Click("Command1");

  const std::vector<SeenBox>& seen = closer.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, L"zumieCOMMENT");
  EXPECT_EQ(seen[0].text,
            L"サーバーが見つからないか、DNS エラーです。\r\n"
            L"ファイアーウォール等は通すように設定してください。");
  EXPECT_EQ(server.RequestCount(page), 1);
  EXPECT_EQ(Panel(1), CountPanelText(0));
  EXPECT_TRUE(IsWindowEnabled(Control("Command1")));
}

// The tip over the state panel: the tooltip window the form owns, and its text for the status bar.
std::wstring StateTip(HWND form, HWND statusBar) {
  // The callback is a plain function and can capture nothing, so the window to look for and the
  // window found both travel through the one LPARAM.
  struct Search {
    HWND form;
    HWND tip = nullptr;
  } search{form};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM context) -> BOOL {
        auto& found = *reinterpret_cast<Search*>(context);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        // The class alone is not enough, as other controls may have tooltips of their own; the
        // owner tells the form's tip from those.
        if (GetWindow(window, GW_OWNER) != found.form || std::wstring(name) != TOOLTIPS_CLASSW) {
          return TRUE;
        }
        found.tip = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (search.tip == nullptr) throw std::runtime_error("the form has no tip");
  wchar_t text[512] = {};
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof(tool);
  // A tool is identified by its window together with its id, which stays 0 here. The 512 passed
  // with the message is the size of the text buffer.
  tool.hwnd = statusBar;
  tool.lpszText = text;
  SendMessageW(search.tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
  return text;
}

TEST_F(Win32FormTest, AFailedMonthShowsItsCauseInTheStatePanelsTip) {
  const std::string page = loopback::LoopbackServer::PagePath("zumie200512.html");
  server.RespondStatus(page, 404);

  Click("Command1");

  EXPECT_EQ(Panel(0), kFetchFailedText);
  // The tip has two lines, the cause and then the address that was asked for.
  EXPECT_EQ(StateTip(form->Handle(), Control("StatusBar1")),
            L"HTTP 404\n" + WidenUtf8(server.PageAddress("zumie200512.html")));
}

TEST_F(Win32FormTest, HeaderClicksSortTheListAndMoveTheArrow) {
  // The counts differ in length on purpose: compared as text, "999" would come before "1500" in
  // descending order, while the expected order a, c, b is that of the numbers 1500, 1000, 999.
  Record(table, U"b", 999, U"2005/10");
  Record(table, U"a", 1500, U"2005/12");
  Record(table, U"c", 1000, U"2005/11");
  RefreshRankingList(table, form->Controller());

  // Windows shows a descending order by an arrow pointing down.
  const struct {
    int column;
    int arrow;
    std::vector<Text> names;
  } clicks[] = {
      {1, HDF_SORTDOWN, {U"a", U"c", U"b"}},
      {1, HDF_SORTUP, {U"b", U"c", U"a"}},
      {0, HDF_SORTDOWN, {U"c", U"b", U"a"}},
  };
  // The clicks build on each other in one window: the first on a column sorts it descending, the
  // second on the same column reverses it, and a move to another column starts descending again.
  for (const auto& click : clicks) {
    ClickHeader(click.column);
    EXPECT_THAT(ShownColumn(0), ElementsAreArray(click.names)) << "column " << click.column;
    EXPECT_EQ(SortArrow(click.column), click.arrow) << "column " << click.column;
  }
}

TEST_F(Win32FormTest, DoubleClickCopiesTheRowWithItsCountPadding) {
  Record(table, U"xyz", 1, U"2005/11");
  Record(table, U"abc", 5, U"2005/12");
  RefreshRankingList(table, form->Controller());
  const std::vector<Text> names = ShownColumn(0);
  // The row's index in the shown order. For a missing name it equals the number of rows, which the
  // assertion below rejects.
  const auto abc = std::find(names.begin(), names.end(), U"abc") - names.begin();
  ASSERT_LT(abc, static_cast<std::ptrdiff_t>(names.size()));
  LVITEMW selected = {};
  selected.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  selected.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(abc),
               reinterpret_cast<LPARAM>(&selected));
  RECT place = {};
  // On input, left tells the message which part of the row to measure; the call then overwrites it
  // with the rectangle's real left edge.
  place.left = LVIR_LABEL;
  SendMessageW(List(), LVM_GETITEMRECT, static_cast<WPARAM>(abc), reinterpret_cast<LPARAM>(&place));

  DoubleClickList({(place.left + place.right) / 2, (place.top + place.bottom) / 2});

  // Single spaces join the cells, and the count keeps its width of three: "abc", a space, "  5", a
  // space and the month make three spaces before the 5.
  EXPECT_EQ(ClipboardText(), L"abc   5 2005/12");
}

TEST_F(Win32FormTest, DoubleClickOnTheEmptyListEmptiesTheClipboard) {
  // Without earlier text the check below would pass even if the double-click did nothing, as
  // SetUp() leaves the clipboard empty.
  PutOnClipboard(L"earlier");

  DoubleClickList({20, 40});

  EXPECT_EQ(ClipboardText(), std::nullopt);
  EXPECT_FALSE(form->Controller().Closing());
}

TEST_F(Win32FormTest, TheWebButtonsOpenTheirPagesAsTheFileToOpen) {
  Click("Command6");
  Click("Command7");
  EXPECT_THAT(browser.pages, ElementsAre(kLatestVersionPage, kOperationReportPage));
}

TEST_F(Win32FormTest, ClosingDuringADownloadEndsTheActionAndLeavesNoFile) {
  // The page comes so slowly that only the close can end the download.
  const std::string page = loopback::LoopbackServer::PagePath("zumie200512.html");
  server.RespondTrickle(page, 4);
  std::atomic<bool> closed = false;
  // Click() below holds the test's thread until the download ends, so the close has to come from
  // another thread. It waits for the request to reach the server, then a little longer, so that it
  // falls within the download.
  std::thread closer([&] {
    while (server.RequestCount(page) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Posted, not sent: the message joins the queue of the form's thread, where the downloader's
    // callback pumps it during the download.
    PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    closed = true;
  });

  Click("Command1");
  closer.join();

  EXPECT_TRUE(closed);
  EXPECT_TRUE(form->Controller().Closing());
  // The window is gone, but the form object lives until the fixture is destroyed, so its state can
  // still be asked.
  EXPECT_TRUE(form->Destroyed());
  EXPECT_EQ(server.RequestCount(page), 1);
  // The part of the page that had arrived before the close leaves no names in the table.
  EXPECT_EQ(table.EntryCount(), 0);
  EXPECT_THAT(testing::Entries(programFolder.Path()), IsEmpty());
}

}  // namespace
}  // namespace zumie
