#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/controller/window_controller.h"
#include "app/controller/window_view.h"
#include "app/form/controls.h"
#include "app/win32/chart_painter_gdiplus.h"
#include "app/win32/web_browser.h"

namespace zumie {

// The main window on the Win32 API and the common controls: the controls of app/form/controls.h at
// their places (twips scaled by the window's DPI), their events forwarded to the WindowController,
// and the drawing it asks for. The list is an owner-data list view (LVS_OWNERDATA) over the
// controller's rows.
class Win32Form final : private WindowView {
 public:
  // Resets the table, chooses the font and makes the window, hidden. Text1 starts with cgiAddress.
  Win32Form(CommenterTable& table, const FrontEndServices& services, const Folders& folders,
            WebBrowser& browser, const std::wstring& cgiAddress);
  ~Win32Form() override;
  Win32Form(const Win32Form&) = delete;
  Win32Form& operator=(const Win32Form&) = delete;

  WindowController& Controller() { return controller_; }
  HWND Handle() const { return window_; }
  // The control of that object name (for instance "Command1", "ListView1"), or null.
  HWND Control(std::string_view name) const;
  // The font family every control is set in; empty when none of the chosen ones is there.
  const std::wstring& FontFamily() const { return fontFamily_; }

  // Whether the window is gone, after its close and the end of every action under way.
  bool Destroyed() const { return window_ == nullptr; }
  // Runs the window's messages until it is destroyed.
  void RunMessageLoop();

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
  // The list's right-click menu, at the screen place of a WM_CONTEXTMENU.
  void ShowListMenu(LPARAM place);
  // Empties the clipboard and puts each format's memory on it; memory it did not take is freed.
  void PutOnClipboard(const std::vector<std::pair<UINT, HGLOBAL>>& formats);
  void OpenClipboardOrThrow();

  void ProcessPendingEvents() override;
  void EndWindow() override;
  void SetStatePanel(const Text& text) override;
  void SetStateTip(const Text& text) override;
  void SetCountPanel(const Text& text) override;
  void SetWorkingButtons(bool enabled) override;
  Text ReadTextBox(TextBox box) override;
  void WriteTextBox(TextBox box, const Text& text) override;
  bool CommentRankingSelected() override;
  void ShowMessage(const Text& text, MessageIcon icon, const Text& title) override;
  void ClearClipboard() override;
  void SetClipboardText(const Text& text) override;
  void SetClipboardHtml(const Text& html, const Text& text) override;
  std::optional<std::filesystem::path> AskChartFile(
      const std::filesystem::path& suggested) override;
  std::string PaintChartPng(const ChartLayout& chart, double scale) override;
  void OpenWebPage(const char* address) override;
  bool OpenFile(const std::filesystem::path& file) override;
  bool AskYesNo(const Text& text, const Text& title) override;
  void ShowRows(std::int32_t count) override;
  void ShowSortArrow(std::optional<int> column, bool descending) override;
  void SetListInput(bool enabled) override;
  void RepaintList() override;
  std::optional<std::int32_t> SelectedPosition() override;

  WebBrowser& browser_;
  WindowController controller_;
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
  HWND stateTip_ = nullptr;
  std::wstring stateTipText_;
  // The text of the cell the list view last asked for, which it reads after the notification.
  std::wstring cellText_;
  // Started the first time a chart is drawn.
  std::optional<GdiplusSession> gdiplus_;
};

}  // namespace zumie
