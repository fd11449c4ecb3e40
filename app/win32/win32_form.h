#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/actions/action_context.h"
#include "app/actions/window_interface.h"
#include "app/form/controls.h"
#include "app/win32/web_browser.h"
#include "export/output_file.h"
#include "export/ranking_export.h"

namespace zumie {

// The platform services behind the window's actions, handed in by wWinMain (or a test).
struct Win32FormServices {
  TickClock& clock;
  FetchServices& retrieval;
  FileOpener& files;
  WebBrowser& browser;
  // The program's directory, where setting.csv is written, and the user's documents folder, where
  // it goes when the program's cannot take it.
  std::filesystem::path programDirectory;
  std::filesystem::path documentsDirectory;
};

// The main window on the Win32 API and the common controls: the controls of app/form/controls.h at
// their places (twips scaled by the window's DPI), the event wiring and the window interface.
// Closing it while an action runs unwinds the action at its next round of pending messages
// (ShutdownRequested); the window is destroyed once the outermost handler returns.
class Win32Form final : public WindowInterface {
 public:
  // Resets the table, chooses the font and makes the window, hidden. Text1 starts with cgiAddress.
  Win32Form(CommenterTable& table, const Win32FormServices& services,
            const std::wstring& cgiAddress);
  ~Win32Form() override;
  Win32Form(const Win32Form&) = delete;
  Win32Form& operator=(const Win32Form&) = delete;

  HWND Handle() const { return window_; }
  // The control of that object name (for instance "Command1", "ListView1"), or null.
  HWND Control(std::string_view name) const;
  // The font family every control is set in; empty when none of the chosen ones is there.
  const std::wstring& FontFamily() const { return fontFamily_; }

  // Whether the window has been closed; from then on every action unwinds and none starts.
  bool Closing() const { return closing_; }
  // Whether the window is gone, after its close and the end of every action under way.
  bool Destroyed() const { return window_ == nullptr; }
  // Runs the window's messages until it is destroyed.
  void RunMessageLoop();
  // Dispatches the pending messages, then tells whether the window has been closed: the stop
  // question of a download, which keeps the window responsive while it waits for the server.
  bool PumpAndCheckClosing();

  void SetStatePanel(const Text& text) override;
  void SetCountPanel(const Text& text) override;
  void SetWorkingButtons(bool enabled) override;
  Text ReadTextBox(TextBox box) override;
  void WriteMonthText(const Text& month) override;
  RankingMode ReadRankingMode() override;
  void SetSortOrder(std::int32_t order) override;
  void SetSortKey(std::int16_t key) override;
  void SetSorted(bool sorted) override;
  std::int32_t SortOrder() override { return sortOrder_; }
  void ClearRows() override;
  RowId AppendRow() override;
  void SetRowText(RowId row, int column, const Text& text) override;
  std::int32_t RowCount() override { return static_cast<std::int32_t>(rows_.size()); }
  std::optional<RankingRow> SelectedRow() override;
  void SetListInput(bool enabled) override;
  void RepaintList() override;
  void ShowMessage(const Text& text, MessageIcon icon, const std::optional<Text>& title) override;
  void ClearClipboard() override;
  void SetClipboardText(const Text& text) override;
  void ProcessPendingEvents() override;

 private:
  // A control with its object name and its place in twips.
  struct NamedControl {
    const char* name;
    HWND handle;
    TwipsPlace place;
  };

  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls(const std::wstring& cgiAddress);
  HWND AddControl(const char* name, const wchar_t* windowClass, std::u16string_view text,
                  DWORD style, DWORD extendedStyle, const TwipsPlace& place);
  // Sizes the window and places every control and column for this DPI, in a font of its size.
  void LayOut(UINT dpi);
  void OnCommand(int id);
  void OnListNotify(const NMHDR& header);
  // Runs a handler's work: a shutdown ends it here, and any other failure is shown in a message
  // box, never crossing into the system's frames.
  template <typename Action>
  void RunAction(Action&& action);
  void DispatchPendingMessages();
  // Puts the rows into the order of the sort settings while sorting is on and the list's input is
  // on; during a rebuild (input off) the order waits, so that a rebuild sorts once.
  void ApplySort();
  int ItemOfRow(RowId row) const;
  void OpenClipboardOrThrow();

  CommenterTable& table_;
  WebBrowser& browser_;
  ActionContext context_;
  ExportServices exports_;
  std::wstring fontFamily_;
  HFONT font_ = nullptr;

  HWND window_ = nullptr;
  std::vector<NamedControl> controls_;
  // Text1 to Text5, Command1 to Command7 and Option1, indexed as app/form/controls.h lists them.
  HWND text_[kTextBoxCount] = {};
  HWND command_[kButtonCount] = {};
  HWND option_[kOptionCount] = {};
  HWND list_ = nullptr;
  HWND statusBar_ = nullptr;

  // Rows appended since the last ClearRows, in the order they were appended; a list item's
  // lParam is its row's index here.
  std::vector<RankingRow> rows_;
  bool sorted_ = false;
  std::int16_t sortKey_ = 0;
  std::int32_t sortOrder_ = 0;
  bool listInput_ = true;

  bool closing_ = false;
  int actionDepth_ = 0;
};

}  // namespace zumie
