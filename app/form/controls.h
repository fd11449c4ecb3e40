#pragma once

#include <string_view>

// The main window's controls as the form lays them out, with no toolkit: for each control its
// object name (the window's own name for it, which the tests find it by too), its caption or
// initial text in UTF-16 and its place in twips. Both windows (the Qt Form1 and the Win32 one)
// build their controls from these tables, one table after another and each in its written order,
// which is also the order in which Tab moves through them.

namespace zumie {

// A place on the form in twips.
struct TwipsPlace {
  int left;
  int top;
  int width;
  int height;
};

// The application's title, which a message box without a title of its own shows.
inline constexpr std::u16string_view kApplicationTitle = u"zumieCOMMENT";

// The form: its caption, with the version's major, minor and patch numbers for %1, %2 and %3, and
// the size of its client area in twips.
inline constexpr std::u16string_view kFormCaption = u"zumieコメントランキング(%1.%2.%3)";
inline constexpr int kFormWidth = 7665;
inline constexpr int kFormHeight = 5400;

// A label beside a text box.
struct LabelControl {
  const char* name;
  std::u16string_view caption;
  TwipsPlace place;
};

// The labels come first: a label that reaches under the text box beside it stays behind it.
inline constexpr LabelControl kLabels[] = {
    {"Label1", u"zumieのURL：", {120, 60, 1335, 255}},
    {"Label2", u"1月分取得：", {120, 540, 1335, 255}},
    {"Label3", u"年：", {120, 900, 495, 255}},
    {"Label4", u"日：", {1440, 900, 495, 255}},
    {"Label5", u"～", {2280, 900, 495, 255}},
};

// A control that a window keeps in one of its member arrays: its index there, its object name, its
// caption or initial text, and its place.
template <typename Slot>
struct MemberControl {
  Slot slot;
  const char* name;
  std::u16string_view text;
  TwipsPlace place;
};

// The text boxes, by the window's own names; each is also its index in a window's array of text
// boxes.
enum class TextBox {
  // The diary CGI's address.
  Text1,
  // The month that Command1 fetches, YYYY/MM; Command5 writes each month into it.
  Text2,
  // The year of the months that Command5 fetches.
  Text3,
  // The first of those months, two digits.
  Text4,
  // The last of those months, two digits.
  Text5,
};
inline constexpr int kTextBoxCount = 5;

// A text box control: its box, object name, initial text and place.
struct TextBoxControl {
  TextBox box;
  const char* name;
  std::u16string_view text;
  TwipsPlace place;
};

// Text1 has no initial text here: it starts with the CGI address that the window is given.
inline constexpr TextBoxControl kTextBoxes[kTextBoxCount] = {
    {TextBox::Text1, "Text1", {}, {1200, 0, 6375, 270}},
    {TextBox::Text2, "Text2", u"2005/12", {1200, 480, 855, 270}},
    {TextBox::Text3, "Text3", u"2004", {480, 840, 735, 270}},
    {TextBox::Text4, "Text4", u"09", {1800, 840, 375, 270}},
    {TextBox::Text5, "Text5", u"12", {2520, 840, 375, 270}},
};

// Line1: the rule under Text1, one pixel thick, from x1 to x2 at y.
struct LineControl {
  const char* name;
  int x1;
  int x2;
  int y;
};

inline constexpr LineControl kLine = {"Line1", 120, 7440, 360};

// The buttons, by their index in the window's array of buttons.
enum ButtonSlot {
  // Command1: fetches the month in Text2 into the ranking.
  kGetCommentsButton,
  // Command2: empties the ranking.
  kClearButton,
  // Command3: copies the ranking to the clipboard.
  kCopyButton,
  // Command4: writes the ranking to a CSV file.
  kCsvButton,
  // Command5: fetches every month from Text4 to Text5 of the year in Text3.
  kGetMonthRangeButton,
  // Command6: opens the author's latest-version page.
  kLatestVersionButton,
  // Command7: opens the author's operation-report page.
  kOperationReportButton,
  kButtonCount,
};

// Command1 to Command5: the buttons that work on the ranking, disabled together while a fetch
// runs.
inline constexpr ButtonSlot kWorkingButtons[] = {
    kGetCommentsButton, kClearButton, kCopyButton, kCsvButton, kGetMonthRangeButton,
};

// In the order of their places, from the top left down the right-hand side.
inline constexpr MemberControl<ButtonSlot> kButtons[] = {
    {kGetCommentsButton, "Command1", u"コメント取得", {3000, 480, 1335, 255}},
    {kGetMonthRangeButton, "Command5", u"まとめてGET", {3000, 840, 1335, 255}},
    {kClearButton, "Command2", u"クリア", {6240, 1200, 1335, 375}},
    {kCopyButton, "Command3", u"クリップボードにコピー", {6240, 1920, 1335, 495}},
    {kCsvButton, "Command4", u"CSV書き出し", {6240, 2520, 1335, 375}},
    {kOperationReportButton, "Command7", u"動作報告", {6240, 4080, 1335, 375}},
    {kLatestVersionButton, "Command6", u"最新版を確認", {6240, 4560, 1335, 375}},
};

// The option buttons of Option1, by their index in the window's array of options, which is also
// their index in the control array Option1 and their id in its button group.
enum OptionSlot {
  // Option1(0): counts every comment; selected at the start.
  kCommentRankingOption,
  // Option1(1): counts only the first comment under each diary entry.
  kFirstCommentRankingOption,
  kOptionCount,
};

inline constexpr MemberControl<OptionSlot> kOptions[] = {
    {kCommentRankingOption, "Option1_0", u"コメントランキング", {4440, 480, 2775, 255}},
    {kFirstCommentRankingOption, "Option1_1", u"一番乗りランキング", {4440, 840, 2775, 255}},
};

// ListView1: the ranking, a commenter a row.
inline constexpr char kListName[] = "ListView1";
inline constexpr TwipsPlace kListPlace = {0, 1200, 6135, 3855};

// The ranking's columns, by their index in the list.
enum ListColumn {
  // The commenter's name.
  kNameColumn,
  // How many of the commenter's comments were counted.
  kCountColumn,
  // The month in which the commenter was last counted.
  kMonthColumn,
  kColumnCount,
};

// A column's header and its width in twips.
struct ColumnControl {
  std::u16string_view header;
  int width;
};

// Indexed by ListColumn.
inline constexpr ColumnControl kListColumns[kColumnCount] = {
    {u"名前", 2000},
    {u"回数", 1000},
    {u"日付", 1440},
};

// StatusBar1: along the bottom of the form, with two panels.
inline constexpr char kStatusBarName[] = "StatusBar1";
inline constexpr TwipsPlace kStatusBarPlace = {0, 5025, 7665, 375};

// The panels of the status bar, by their object names. The state panel starts at "Ready"
// (kReadyText), the count panel at CountPanelText(0).

// What the window is doing, at a fixed width in twips.
inline constexpr char kStatePanelName[] = "StatePanel";
inline constexpr int kStatePanelWidth = 2000;
// How many commenters the list holds, in the rest of the bar.
inline constexpr char kCountPanelName[] = "CountPanel";

}  // namespace zumie
