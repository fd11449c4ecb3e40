/*
 * Builds and runs the main window straight on the Win32 API from the form's control tables.
 * Messages reach the static WindowProcedure, go on to the object stored in the window and end as
 * calls to the controller, which is given this object to work the window through. CreateControls
 * fills controls_, LayOut places what is in it and OnCommand looks identifiers up in it, so the
 * window has to exist first, then the controls, then the layout. window_ is set while the window
 * is being created and nulled while it is destroyed, and both message loops stop on that null.
 */
#include "app/win32/win32_form.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "app/form/list_menu.h"
#include "app/win32/font_family.h"
#include "common/state_texts.h"
#include "export/html_clipboard.h"
#include "platform/wide_text.h"
#include "platform/win32_error.h"
#include "view/ranking_list.h"

namespace zumie {
namespace {

constexpr wchar_t kWindowClass[] = L"ZumieCommentForm1";
// No sizing border and no maximize box, so the size changes only through LayOut. LayOut computes
// the frame from these same two style constants; creating the window with others would make the
// client area miss its size.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExtendedStyle = WS_EX_CONTROLPARENT;
// Every control's font, in pixels at 96 dpi: every caption, label and header fits its control.
constexpr int kFontPixels = 11;
// Line1 is an etched rule two pixels high at 96 dpi.
constexpr int kLineHeight = 30;
// The first control's identifier; each further control takes the next.
constexpr int kFirstControlId = 100;

// Copies unit by unit, surrogate pairs included, which holds because wchar_t is 16 bits wide on
// Windows. The UTF-32 overload goes through UTF-8 instead, since a code point above U+FFFF needs
// two units.
std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
std::wstring Wide(std::u32string_view text) { return WidenUtf8(ToUtf8(text)); }
Text FromWide(std::wstring_view text) { return FromUtf8(NarrowToUtf8(text)); }

std::wstring WindowText(HWND control) {
  // One more than the length, for the terminator that GetWindowTextW writes; the resize then cuts
  // back to the count it returns. "2005/12" takes a buffer of 8 and ends as 7 characters, and an
  // empty box gives an empty string.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The caption with the version's major, minor and patch numbers in place of %1, %2 and %3.
std::wstring FormCaption() {
  std::wstring caption = Wide(kFormCaption);
  const int numbers[] = {ZUMIE_VERSION_MAJOR, ZUMIE_VERSION_MINOR, ZUMIE_VERSION_PATCH};
  for (int i = 0; i < 3; ++i) {
    const std::wstring marker = L"%" + std::to_wstring(i + 1);
    // Each marker has to be in the caption: a missing one makes find return npos, and replace then
    // throws std::out_of_range. Version 1.2.3 turns "(%1.%2.%3)" into "(1.2.3)".
    caption.replace(caption.find(marker), marker.size(), std::to_wstring(numbers[i]));
  }
  return caption;
}

// Call it directly after the function that failed, since a further Windows call may overwrite the
// last error.
[[noreturn]] void ThrowLastError(const char* what) {
  throw std::system_error(Win32ErrorCode(GetLastError()), what);
}

// A copy of the bytes in movable global memory, as the clipboard takes it.
HGLOBAL GlobalCopy(const void* data, std::size_t bytes) {
  // The caller owns the block until the clipboard accepts it and has to free it on every other
  // path.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) ThrowLastError("GlobalAlloc");
  std::memcpy(GlobalLock(memory), data, bytes);
  GlobalUnlock(memory);
  return memory;
}

void RegisterWindowClass(WNDPROC procedure) {
  // The static initializer registers the class once per process, with the procedure of the first
  // call. When it throws, the static stays uninitialized and the next call tries again.
  static const bool registered = [procedure] {
    const INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES |
                                                                             ICC_BAR_CLASSES |
                                                                             ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Windows takes a system colour in place of a brush when it is given as the colour's index
    // plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassExW(&windowClass) == 0) ThrowLastError("RegisterClassExW");
    return true;
  }();
  (void)registered;
}

}  // namespace

Win32Form::Win32Form(CommenterTable& table, const FrontEndServices& services,
                     const Folders& folders, WebBrowser& browser, const std::wstring& cgiAddress)
    : browser_(browser),
      controller_(*this, table, services, folders),
      fontFamily_(ChooseFontFamily()) {
  RegisterWindowClass(&WindowProcedure);
  // The last argument hands this object to WM_NCCREATE, where WindowProcedure stores it and sets
  // window_. The returned handle therefore only needs the test for null.
  if (CreateWindowExW(kWindowExtendedStyle, kWindowClass, FormCaption().c_str(), kWindowStyle,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                      GetModuleHandleW(nullptr), this) == nullptr) {
    ThrowLastError("CreateWindowExW");
  }
  CreateControls(cgiAddress);
  LayOut(GetDpiForWindow(window_));
  SetStatePanel(kReadyText);
  SetCountPanel(CountPanelText(0));
}

Win32Form::~Win32Form() {
  // The window goes before the font, because its controls use the font until they are destroyed.
  // DestroyWindow sends its messages to this object, and WM_NCDESTROY nulls window_.
  if (window_ != nullptr) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
}

HWND Win32Form::AddControl(const char* name, const wchar_t* windowClass, std::u16string_view text,
                           DWORD style, DWORD extendedStyle, const TwipsPlace& place) {
  // The identifier is 100 plus the control's index in controls_, which OnCommand reverses, so
  // entries must not be removed or reordered. The five labels get 100 to 104 and Text1 gets 105.
  // The size stays zero until LayOut.
  const auto id = static_cast<std::intptr_t>(kFirstControlId + controls_.size());
  HWND control =
      CreateWindowExW(extendedStyle, windowClass, Wide(text).c_str(),
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, window_,
                      reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
  if (control == nullptr) ThrowLastError(name);
  controls_.push_back({name, control, place});
  return control;
}

void Win32Form::CreateControls(const std::wstring& cgiAddress) {
  std::vector<HWND> labels;
  for (const LabelControl& label : kLabels) {
    labels.push_back(
        AddControl(label.name, WC_STATICW, label.caption, SS_LEFT | SS_NOPREFIX, 0, label.place));
  }

  for (const TextBoxControl& box : kTextBoxes) {
    text_[static_cast<int>(box.box)] = AddControl(
        box.name, WC_EDITW, box.text, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, box.place);
  }
  SetWindowTextW(text_[static_cast<int>(TextBox::Text1)], cgiAddress.c_str());

  // The table gives two ends and a height, which become a place: from 120 to 7440 is a width of
  // 7320 twips, or 488 pixels at 96 dpi.
  AddControl(kLine.name, WC_STATICW, {}, SS_ETCHEDHORZ, 0,
             {kLine.x1, kLine.y, kLine.x2 - kLine.x1, kLineHeight});

  for (const MemberControl<ButtonSlot>& button : kButtons) {
    command_[button.slot] = AddControl(button.name, WC_BUTTONW, button.text,
                                       WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, 0, button.place);
  }

  for (const MemberControl<OptionSlot>& option : kOptions) {
    // The first option starts the group; Tab reaches the selected one, the arrows move in it.
    const DWORD group = option.slot == kCommentRankingOption ? WS_GROUP | WS_TABSTOP : 0;
    option_[option.slot] = AddControl(option.name, WC_BUTTONW, option.text,
                                      group | BS_AUTORADIOBUTTON, 0, option.place);
  }
  SendMessageW(option_[kCommentRankingOption], BM_SETCHECK, BST_CHECKED, 0);

  // LVS_OWNERDATA means the list stores only a row count and asks for each cell's text through
  // LVN_GETDISPINFOW. WS_GROUP ends the option buttons' group here, so that the arrow keys stay
  // within the two options.
  list_ = AddControl(
      kListName, WC_LISTVIEWW, {},
      WS_GROUP | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA,
      WS_EX_CLIENTEDGE, kListPlace);
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  for (int column = 0; column < kColumnCount; ++column) {
    std::wstring header = Wide(kListColumns[column].header);
    LVCOLUMNW settings = {};
    settings.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM;
    settings.fmt = column == kCountColumn ? LVCFMT_RIGHT : LVCFMT_LEFT;
    settings.pszText = header.data();
    settings.iSubItem = column;
    // The message returns the new column's index, or -1 on failure, so anything but the index
    // asked for is an error.
    if (SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&settings)) != column) {
      ThrowLastError("LVM_INSERTCOLUMNW");
    }
  }

  // The CCS styles keep the bar from sizing and docking itself in its parent, which would override
  // the place that LayOut gives it.
  statusBar_ = AddControl(kStatusBarName, STATUSCLASSNAMEW, {},
                          CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, kStatusBarPlace);
  // The state panel's tip: a tool over the panel's part of the bar, placed by LayOut.
  stateTip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  if (stateTip_ == nullptr) ThrowLastError("the state panel's tip");
  // The bar's handle together with an identifier left at zero names this tool; LayOut and
  // SetStateTip must fill in the same pair to reach it. TTF_SUBCLASS lets the tip watch the bar's
  // mouse messages by itself.
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = statusBar_;
  tool.lpszText = stateTipText_.data();
  SendMessageW(stateTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // Setting a maximum width also lets the tip run over several lines: text wider than 600 pixels
  // wraps.
  SendMessageW(stateTip_, TTM_SETMAXTIPWIDTH, 0, 600);

  // A label reaches under the text box beside it, which stands on top; the status bar stands over
  // the list's bottom edge.
  for (HWND label : labels) {
    SetWindowPos(label, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // Tab follows this stacking order too, but neither the labels nor the bar has WS_TABSTOP, so
  // moving them leaves the order of the other controls as created.
  SetWindowPos(statusBar_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Runs once after the controls are created and again whenever the window's dpi changes. It works
// from the twips in the tables each time, so rounding errors do not add up over repeated changes.
void Win32Form::LayOut(UINT dpi) {
  // There are 1440 twips to an inch and dpi pixels to an inch. At 96 dpi the form's 7665 by 5400
  // twips become 511 by 360 pixels; at 144 dpi the width is 766.5, which MulDiv rounds to 767.
  const auto px = [dpi](int twips) { return MulDiv(twips, static_cast<int>(dpi), 1440); };

  RECT frame = {0, 0, px(kFormWidth), px(kFormHeight)};
  AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, kWindowExtendedStyle, dpi);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  LOGFONTW settings = {};
  // A negative height asks for the height of the characters rather than of the whole line cell. At
  // 144 dpi 11 pixels become 16.5, rounded to 17.
  settings.lfHeight = -MulDiv(kFontPixels, static_cast<int>(dpi), 96);
  settings.lfCharSet = DEFAULT_CHARSET;
  settings.lfQuality = CLEARTYPE_QUALITY;
  // At most 31 characters are copied, and the zeroed structure supplies the terminator. An empty
  // family leaves the choice of face to Windows.
  wcsncpy(settings.lfFaceName, fontFamily_.c_str(), LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectW(&settings);
  if (font == nullptr) ThrowLastError("CreateFontIndirectW");

  for (const NamedControl& control : controls_) {
    SendMessageW(control.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    MoveWindow(control.handle, px(control.place.left), px(control.place.top),
               px(control.place.width), px(control.place.height), TRUE);
  }
  // The old font is deleted only now that every control has been given the new one; deleting it
  // sooner would leave controls drawing with a font that is gone.
  if (font_ != nullptr) DeleteObject(font_);
  font_ = font;

  for (int column = 0; column < kColumnCount; ++column) {
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column),
                 px(kListColumns[column].width));
  }
  // These are right edges, not widths: the state panel ends at 2000 twips, 133 pixels at 96 dpi,
  // and -1 runs the count panel to the end of the bar.
  const int parts[] = {px(kStatePanelWidth), -1};
  SendMessageW(statusBar_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof(tool);
  tool.hwnd = statusBar_;
  // The rectangle depends on the parts set above, so the tip's area can be moved only after them.
  SendMessageW(statusBar_, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&tool.rect));
  SendMessageW(stateTip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

HWND Win32Form::Control(std::string_view name) const {
  for (const NamedControl& control : controls_) {
    if (name == control.name) return control.handle;
  }
  return nullptr;
}

LRESULT CALLBACK Win32Form::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  // The creation parameter can be read here, before WM_CREATE and before CreateWindowExW returns.
  // A message that comes earlier still finds no stored object and gets the default handling.
  if (message == WM_NCCREATE) {
    auto* form = static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return form->HandleMessage(message, wParam, lParam);
}

LRESULT Win32Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.hwndFrom == list_) OnListNotify(header);
      return 0;
    }
    case WM_CONTEXTMENU:
      // wParam is the window that was right-clicked; a click anywhere but on the list keeps the
      // default behaviour.
      if (reinterpret_cast<HWND>(wParam) != list_) {
        return DefWindowProcW(window_, message, wParam, lParam);
      }
      ShowListMenu(lParam);
      return 0;
    case WM_CLOSE:
      // The window vanishes at once, but it is not destroyed here: the message never reaches
      // DefWindowProcW, which would do that. EndWindow destroys it.
      ShowWindow(window_, SW_HIDE);
      controller_.Close();
      return 0;
    case WM_DPICHANGED: {
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      // Only the position is taken from the suggested rectangle; LayOut sets the size for the new
      // dpi.
      SetWindowPos(window_, nullptr, suggested.left, suggested.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      LayOut(HIWORD(wParam));
      return 0;
    }
    case WM_NCDESTROY: {
      // The handle is kept in a local because the default procedure still needs it after window_
      // is nulled. Clearing the stored pointer keeps later messages away from this object, and the
      // null stops the destructor and EndWindow from destroying the window twice.
      HWND window = window_;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void Win32Form::OnCommand(int id) {
  const auto index = static_cast<std::size_t>(id - kFirstControlId);
  // IsDialogMessageW turns Enter and Esc into commands 1 and 2, which fall below the first
  // identifier and are dropped here. Identifier 112 gives index 12, which is Command5, the second
  // button created. An option button passes this test but matches no button below.
  if (id < kFirstControlId || index >= controls_.size()) return;
  for (const MemberControl<ButtonSlot>& button : kButtons) {
    if (controls_[index].handle == command_[button.slot]) controller_.Press(button.slot);
  }
}

void Win32Form::OnListNotify(const NMHDR& header) {
  if (header.code == LVN_COLUMNCLICK) {
    controller_.ClickHeader(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
  } else if (header.code == NM_DBLCLK) {
    controller_.DoubleClickList();
  } else if (header.code == LVN_GETDISPINFOW) {
    LVITEMW& item = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header)).item;
    // A request that does not ask for text, or that names a row or column outside the ranking, is
    // left unanswered.
    if ((item.mask & LVIF_TEXT) == 0 || item.iItem < 0 || item.iItem >= controller_.RowsToShow() ||
        item.iSubItem < 0 || item.iSubItem >= kColumnCount) {
      return;
    }
    // The list reads the text through the pointer after this method has returned, so it lives in a
    // member; a local string would be gone by then. The next cell overwrites it.
    cellText_ = Wide(controller_.ShownRow(item.iItem)[static_cast<std::size_t>(item.iSubItem)]);
    item.pszText = cellText_.data();
  }
}

void Win32Form::RunMessageLoop() {
  MSG message;
  // No WM_QUIT is posted when the window is destroyed, so the test of window_ ends the loop, and
  // it has to come before GetMessageW, which would wait. The comparison with zero also stops on
  // the -1 of a failure.
  while (window_ != nullptr && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(window_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

void Win32Form::ProcessPendingEvents() {
  MSG message;
  // Handles what is already queued and returns without waiting. A handler may destroy the window,
  // so window_ is tested before each message.
  while (window_ != nullptr && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // For the loop that waits for it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (!IsDialogMessageW(window_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

void Win32Form::EndWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void Win32Form::SetStatePanel(const Text& text) {
  SendMessageW(statusBar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
  // Paints the bar right away instead of at the next WM_PAINT, so the text shows even when a long
  // task follows.
  UpdateWindow(statusBar_);
}

void Win32Form::SetStateTip(const Text& text) {
  // The text is kept in a member because the tool is given a pointer to it.
  stateTipText_ = Wide(text);
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof(tool);
  tool.hwnd = statusBar_;
  tool.lpszText = stateTipText_.data();
  SendMessageW(stateTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32Form::SetCountPanel(const Text& text) {
  SendMessageW(statusBar_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(Wide(text).c_str()));
  UpdateWindow(statusBar_);
}

void Win32Form::SetWorkingButtons(bool enabled) {
  for (ButtonSlot button : kWorkingButtons) EnableWindow(command_[button], enabled);
}

Text Win32Form::ReadTextBox(TextBox box) {
  return FromWide(WindowText(text_[static_cast<int>(box)]));
}

void Win32Form::WriteTextBox(TextBox box, const Text& text) {
  SetWindowTextW(text_[static_cast<int>(box)], Wide(text).c_str());
}

bool Win32Form::CommentRankingSelected() {
  return SendMessageW(option_[kCommentRankingOption], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Form::ShowMessage(const Text& text, MessageIcon icon, const Text& title) {
  MessageBoxW(window_, Wide(text).c_str(), Wide(title).c_str(),
              MB_OK | (icon == MessageIcon::Critical ? MB_ICONERROR : 0));
}

void Win32Form::OpenWebPage(const char* address) { browser_.OpenPage(WidenUtf8(address)); }

bool Win32Form::OpenFile(const std::filesystem::path& file) {
  try {
    // The shell opens a file the same way as an address, so both go through the browser object.
    // Exceptions other than std::system_error pass on to the caller.
    browser_.OpenPage(file.wstring());
  } catch (const std::system_error&) {
    // No program took the file (none is associated with .txt, say); the controller says so.
    return false;
  }
  return true;
}

bool Win32Form::AskYesNo(const Text& text, const Text& title) {
  // Only IDYES counts as yes; a box that could not be shown returns 0 and so counts as no.
  return MessageBoxW(window_, Wide(text).c_str(), Wide(title).c_str(),
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void Win32Form::ShowRows(std::int32_t count) {
  // The selection is by position, which a new order or a rebuild gives to another row. The list
  // holds one selected row: only it is cleared, since clearing every row costs a step a row.
  for (const UINT which : {LVNI_SELECTED, LVNI_FOCUSED}) {
    const auto index = SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), which);
    if (index < 0) continue;
    LVITEMW none = {};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&none));
  }
  // The scroll position is kept. The repaint that follows is needed because the rows can have
  // other contents even when their count is unchanged.
  SendMessageW(list_, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOSCROLL);
  InvalidateRect(list_, nullptr, FALSE);
}

void Win32Form::ShowSortArrow(std::optional<int> column, bool descending) {
  // Windows shows a descending order by an arrow pointing down (HDF_SORTDOWN).
  HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  for (int index = 0; index < kColumnCount; ++index) {
    HDITEMW item = {};
    item.mask = HDI_FORMAT;
    SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // The format is read first and only its arrow bits are changed, so the alignment survives.
    // Going through every column removes the arrow from the previous one, and no column given
    // leaves none.
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (column == index) item.fmt |= descending ? HDF_SORTDOWN : HDF_SORTUP;
    SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }
}

void Win32Form::SetListInput(bool enabled) { EnableWindow(list_, enabled); }

void Win32Form::RepaintList() { InvalidateRect(list_, nullptr, TRUE); }

std::optional<std::int32_t> Win32Form::SelectedPosition() {
  const auto index = SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  if (index < 0) return std::nullopt;
  return static_cast<std::int32_t>(index);
}

void Win32Form::OpenClipboardOrThrow() {
  // Another program may hold the clipboard for a moment.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (OpenClipboard(window_)) return;
    Sleep(10);
  }
  ThrowLastError("OpenClipboard");
}

void Win32Form::ClearClipboard() {
  OpenClipboardOrThrow();
  const bool emptied = EmptyClipboard();
  CloseClipboard();
  if (!emptied) ThrowLastError("EmptyClipboard");
}

// Takes over every handle in formats: each one ends up with the clipboard or is freed here, on
// failure too, so callers must not free them afterwards.
void Win32Form::PutOnClipboard(const std::vector<std::pair<UINT, HGLOBAL>>& formats) {
  const auto freeFrom = [&](std::size_t first) {
    for (std::size_t i = first; i < formats.size(); ++i) GlobalFree(formats[i].second);
  };
  try {
    OpenClipboardOrThrow();
  } catch (...) {
    freeFrom(0);
    throw;
  }
  bool set = EmptyClipboard();
  // Saved at once, since CloseClipboard may change the last error before it is reported.
  DWORD error = GetLastError();
  std::size_t taken = 0;
  for (; set && taken < formats.size(); ++taken) {
    if (SetClipboardData(formats[taken].first, formats[taken].second) == nullptr) {
      error = GetLastError();
      set = false;
      break;
    }
  }
  CloseClipboard();
  if (!set) {
    // The clipboard owns the memory only once it took it.
    freeFrom(taken);
    throw std::system_error(Win32ErrorCode(error), "SetClipboardData");
  }
}

void Win32Form::SetClipboardText(const Text& text) {
  const std::wstring wide = Wide(text);
  PutOnClipboard({{CF_UNICODETEXT, GlobalCopy(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t))}});
}

void Win32Form::SetClipboardHtml(const Text& html, const Text& text) {
  static const UINT htmlFormat = RegisterClipboardFormatW(L"HTML Format");
  if (htmlFormat == 0) ThrowLastError("RegisterClipboardFormatW");
  // The HTML goes on the clipboard as UTF-8 bytes, with the plain text beside it for programs that
  // do not read HTML.
  const std::string cfHtml = HtmlClipboardFormat(ToUtf8(html));
  const std::wstring wide = Wide(text);
  HGLOBAL htmlMemory = GlobalCopy(cfHtml.c_str(), cfHtml.size() + 1);
  HGLOBAL textMemory = nullptr;
  // Until PutOnClipboard is called nothing else owns the first block, so it is freed here if the
  // second copy fails.
  try {
    textMemory = GlobalCopy(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  } catch (...) {
    GlobalFree(htmlMemory);
    throw;
  }
  PutOnClipboard({{htmlFormat, htmlMemory}, {CF_UNICODETEXT, textMemory}});
}

std::optional<std::filesystem::path> Win32Form::AskChartFile(
    const std::filesystem::path& suggested) {
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring start = suggested.wstring();
  // The copy stops one short of the buffer, whose last element stays zero as the terminator.
  std::copy(start.begin(), start.begin() + std::min(start.size(), file.size() - 1), file.begin());
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_;
  // The filter list ends with two zeros: the one written here and the literal's own.
  dialog.lpstrFilter = L"PNG (*.png)\0*.png\0";
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = L"グラフを画像で保存";
  dialog.lpstrDefExt = L"png";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&dialog)) {
    // A cancelled dialog and a failed one both return false; an extended error of zero means the
    // user cancelled.
    if (const DWORD error = CommDlgExtendedError(); error != 0) {
      throw std::runtime_error("the save dialog failed (" + std::to_string(error) + ")");
    }
    return std::nullopt;
  }
  return std::filesystem::path(file.data());
}

std::string Win32Form::PaintChartPng(const ChartLayout& chart, double scale) {
  // GDI+ is started by the first chart and then kept for later ones.
  if (!gdiplus_) gdiplus_.emplace();
  // The qualifier selects the free function; the bare name would find this method and call it
  // again.
  return zumie::PaintChartPng(chart, scale);
}

void Win32Form::ShowListMenu(LPARAM place) {
  POINT at = {GET_X_LPARAM(place), GET_Y_LPARAM(place)};
  // From the keyboard, the place is (-1, -1): the menu opens at the list's corner.
  if (at.x == -1 && at.y == -1) {
    RECT list = {};
    GetWindowRect(list_, &list);
    at = {list.left + 8, list.top + 8};
  }
  LVHITTESTINFO hit = {};
  // The hit test wants coordinates within the list, while the menu below needs those of the
  // screen, so the point is converted in a copy.
  hit.pt = at;
  ScreenToClient(list_, &hit.pt);
  int row = static_cast<int>(SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // Tests the original place because at may have been replaced by the corner. From the keyboard
  // the menu concerns the selected row, not whatever lies under the corner.
  if (GET_X_LPARAM(place) == -1 && GET_Y_LPARAM(place) == -1) {
    row = static_cast<int>(
        SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  controller_.PointListRow(row >= 0 ? std::optional<std::int32_t>(row) : std::nullopt);
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  // Commands count from 1 because TrackPopupMenu returns 0 when nothing is chosen. A result of 2
  // therefore means kListMenu[1], CopyMarkdown.
  UINT command = 1;
  for (const ListMenuEntry& entry : kListMenu) {
    AppendMenuW(menu, MF_STRING, command++, Wide(entry.caption).c_str());
  }
  const int chosen =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
  DestroyMenu(menu);
  if (chosen > 0) controller_.ChooseListMenu(kListMenu[chosen - 1].item);
}

}  // namespace zumie
