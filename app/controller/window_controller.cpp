/*
 * Runs the actions behind the window's events and answers what those actions ask of the window.
 * The button, header, double-click and menu handlers go through RunAction, which counts nesting in
 * actionDepth_, shows failures in a box and ends a closed window once the outermost action is
 * done. Actions call back through the WindowInterface methods, which pass requests to the view or
 * change rows_ and sort_ and have the list redrawn. Close sets closing_; ProcessPendingEvents and
 * ShowMessage then throw ShutdownRequested, which unwinds to RunAction. Fetches fill months_ and
 * mode_, from which ShownReport takes its title.
 */
#include "app/controller/window_controller.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "aliases/alias_file_example.h"
#include "aliases/suggest_aliases.h"
#include "app/actions/clear_ranking.h"
#include "app/actions/get_comments.h"
#include "app/actions/get_month_range.h"
#include "app/actions/month_page_address.h"
#include "app/actions/person_comments.h"
#include "app/controller/window_month_states.h"
#include "app/form/web_addresses.h"
#include "common/address_text.h"
#include "common/path_text.h"
#include "common/state_texts.h"
#include "export/export_folder.h"
#include "export/failure_words.h"
#include "export/ranking_export.h"
#include "report/chart_layout.h"
#include "report/comment_list.h"
#include "report/report_writer.h"
#include "view/ranking_list.h"

namespace zumie {
namespace {

constexpr char32_t kNoAliasSuggestionsMessage[] =
    U"同じ人らしい別の書き方の名前は見つかりませんでした。";
constexpr char32_t kAliasSuggestionsTitle[] = U"別名の候補";
constexpr char32_t kAliasSuggestionsHead[] =
    U"同じ人らしい名前です。別名ファイル aliases.txt にそのまま貼り付けて使えます"
    U"(別の人が同じ名前のこともあるので、確かめてから使ってください)。\r\n\r\n";
constexpr char32_t kAliasSuggestionsQuestion[] = U"\r\nクリップボードにコピーしますか?";
// The comment before a suggested group that takes in groups of the file.
Text ReplacesLinesText(const std::vector<int>& fileLines) {
  Text text;
  for (int line : fileLines) {
    if (!text.empty()) text += U'、';
    text += DecimalText(line);
  }
  text += U" 行目を置き換えます";
  return text;
}

constexpr char32_t kChartNotSavedMessage[] = U"グラフの画像を保存できませんでした。\r\n";
constexpr char32_t kWriteErrorTitle[] = U"書き込みエラー";

constexpr char32_t kAliasFileErrorMessage[] =
    U"別名ファイル aliases.txt を読めないため、別名をまとめずに数えます。\r\n";
constexpr char32_t kAliasFileNotOpenedMessage[] =
    U"別名ファイルを開けませんでした。次のファイルをテキストエディターで開いてください。\r\n";
constexpr char32_t kNoRowPointedMessage[] =
    U"コメント一覧を表示する行の上で右クリックしてください。";
constexpr char32_t kNoStoreMessage[] =
    U"コメントの保存先がないため、コメント一覧を表示できません。";
constexpr char32_t kNoCommentsStoredMessage[] = U"保存されたコメントが見つかりません: ";
constexpr char32_t kCommentListTitle[] = U"コメント一覧 - ";
constexpr char32_t kNothingToShareMessage[] =
    U"保存やコピーをするランキングがまだありません。先にコメントを取得してください。";

// Widens each UTF-16 unit to one character and joins no surrogate pairs, so the text must lie
// within the Basic Multilingual Plane.
Text FromUtf16(std::u16string_view text) { return Text(text.begin(), text.end()); }

bool Failed(const MonthOutcome& outcome) {
  return outcome.kind == MonthOutcome::Kind::NoPage || outcome.kind == MonthOutcome::Kind::Error;
}

// The state panel's tip after a month's fetch: why it failed and the address it was asked from,
// with any password hidden, then what became of its stored copy when that is worth telling;
// nothing when neither.
Text FetchTip(const MonthOutcome& outcome) {
  Text tip;
  if (Failed(outcome)) {
    tip = FromUtf8(outcome.cause);
    if (!outcome.address.empty()) {
      tip += U'\n';
      // HidePassword is handed UTF-8, so the address is converted there and back.
      tip += FromUtf8(HidePassword(ToUtf8(outcome.address)));
    }
  }
  if (!outcome.storeNotice.empty()) {
    if (!tip.empty()) tip += U'\n';
    tip += FromUtf8(outcome.storeNotice);
  }
  return tip;
}

// The tip after the months of one press: that of every month that failed, so that a month missing
// from the middle of a range is told too; else that of the last month.
Text FetchTip(const std::vector<MonthOutcome>& outcomes) {
  Text tip;
  for (const MonthOutcome& outcome : outcomes) {
    if (!Failed(outcome)) continue;
    if (!tip.empty()) tip += U'\n';
    tip += FetchTip(outcome);
  }
  // With three months of which the second failed, only the second's tip is shown. With none
  // failed, the last month's tip can hold nothing but its store notice.
  return tip.empty() && !outcomes.empty() ? FetchTip(outcomes.back()) : tip;
}

// WriteReport hands its text over in pieces; they are joined here, as the clipboard takes one
// text.
Text Written(const RankingReport& report, ReportFormat format) {
  Text all;
  WriteReport(report, format, {}, [&](const Text& piece) { all += piece; });
  return all;
}

// Where the 2× image goes: beside the 1× one, "@2x" before its extension.
std::filesystem::path TwiceSizePath(const std::filesystem::path& path) {
  std::filesystem::path twice = path;
  twice.replace_filename(path.stem().u8string() + u8"@2x" + path.extension().u8string());
  return twice;
}

}  // namespace

// The view and the table are held by reference and must outlive the controller.
WindowController::WindowController(WindowView& view, CommenterTable& table,
                                   const FrontEndServices& services, Folders folders)
    : view_(view), table_(table), shown_(table), services_(services), folders_(std::move(folders)) {
  table_.ResetCommenterTable();
}

void WindowController::Press(ButtonSlot button) {
  switch (button) {
    case kGetCommentsButton:
      RunFetch([this] {
        // The single month is wrapped in a list of one, so that RunFetch treats it as it does a
        // range.
        return std::vector<MonthOutcome>{GetComments(*this, table_, services_, &shown_)};
      });
      return;
    case kGetMonthRangeButton:
      RunFetch([this] { return GetMonthRange(*this, table_, services_, &shown_); });
      return;
    case kClearButton:
      RunAction([this] {
        ClearRanking(*this, table_);
        // Brought up to date after the table was cleared, so that the report follows it. The
        // months go too, or a later title would name months that are no longer counted.
        shown_.Update();
        months_.clear();
      });
      return;
    case kCopyButton:
      // The exports take the table of shown_, not table_, so that they match the list with its
      // aliases grouped.
      RunAction(
          [this] { ExportToClipboard(shown_.Table(), RowCount(), *this, *this, services_.clock); });
      return;
    case kCsvButton:
      RunAction([this] {
        ExportToCsvFile(shown_.Table(), RowCount(), {*this, *this, *this}, services_.files,
                        services_.clock, folders_);
      });
      return;
    case kLatestVersionButton:
      RunAction([this] { view_.OpenWebPage(kLatestVersionPage); });
      return;
    case kOperationReportButton:
      RunAction([this] { view_.OpenWebPage(kOperationReportPage); });
      return;
    // The number of buttons, not a button; it is listed to complete the switch and does nothing.
    case kButtonCount:
      break;
  }
}

void WindowController::ClickHeader(int column) {
  // The view counts columns from 0 and SortByHeaderClick from 1: the leftmost column, 0, is passed
  // as 1.
  RunAction([this, column] { SortByHeaderClick(*this, column + 1); });
}

void WindowController::DoubleClickList() {
  RunAction([this] { CopySelectedRow(*this, *this); });
}

void WindowController::ChooseListMenu(ListMenuItem item) {
  RunAction([this, item] {
    const bool sharesTheRanking = item == ListMenuItem::CopyHtml ||
                                  item == ListMenuItem::CopyMarkdown ||
                                  item == ListMenuItem::SaveChartImage;
    // The alias and comment items are not stopped here, as they do not share the ranking.
    if (sharesTheRanking && RowCount() == 0) {
      ShowMessage(kNothingToShareMessage, MessageIcon::None, std::nullopt);
      return;
    }
    switch (item) {
      case ListMenuItem::CopyHtml: {
        // Taken once, so that the HTML and the plain text beside it come from the same ranking.
        const RankingReport report = ShownReport();
        view_.SetClipboardHtml(Written(report, ReportFormat::Html),
                               Written(report, ReportFormat::Text));
        return;
      }
      case ListMenuItem::CopyMarkdown:
        view_.SetClipboardText(Written(ShownReport(), ReportFormat::Markdown));
        return;
      case ListMenuItem::SaveChartImage:
        SaveChartImage();
        return;
      case ListMenuItem::OpenAliasFile: {
        const std::filesystem::path file = AliasFilePath();
        // Comes before OpenFile, so that there is a file to open the first time too.
        CreateAliasFileIfMissing(file);
        if (!view_.OpenFile(file)) {
          ShowMessage(kAliasFileNotOpenedMessage + FromUtf8(Utf8Path(file)), MessageIcon::Critical,
                      std::nullopt);
        }
        return;
      }
      case ListMenuItem::ShowAliasSuggestions:
        ShowAliasSuggestions();
        return;
      case ListMenuItem::ShowComments:
        ShowComments();
        return;
    }
  });
}

void WindowController::SaveChartImage() {
  const std::optional<std::filesystem::path> path =
      view_.AskChartFile(ChartFolder() / "ranking.png");
  if (!path) return;
  const ChartLayout chart = LayOutChart(ShownReport(), kChartRanks);
  // Both images are made before either file is replaced, so that a failure leaves both as they
  // were.
  const std::string once = view_.PaintChartPng(chart, 1);
  const std::string twice = view_.PaintChartPng(chart, 2);
  const std::filesystem::path twin = TwiceSizePath(*path);
  // A step's failure is told naming the user's file it was for, not the temporary one beside it.
  const auto step = [this](const std::filesystem::path& file, const auto& run) {
    try {
      run();
      return true;
    } catch (const std::exception& error) {
      ShowMessage(kChartNotSavedMessage + AbsolutePathText(file) + U"\r\n" + SystemCauseText(error),
                  MessageIcon::Critical, Text(kWriteErrorTitle));
      return false;
    }
  };
  std::unique_ptr<OutputFile> first, second;
  // Both files are opened, written and flushed before either is committed. If the 2× image fails
  // to write, for instance, the chain ends there and the 1× file is not committed either.
  static_cast<void>(step(*path, [&] { first = services_.files.Open(*path); }) &&
                    step(twin, [&] { second = services_.files.Open(twin); }) &&
                    step(*path, [&] { first->Write(once); }) &&
                    step(twin, [&] { second->Write(twice); }) &&
                    step(*path, [&] { first->Flush(); }) && step(twin, [&] { second->Flush(); }) &&
                    step(*path, [&] { first->Commit(); }) && step(twin, [&] { second->Commit(); }));
}

std::filesystem::path WindowController::ChartFolder() const {
  std::error_code missing;
  // The error_code overload makes a folder that cannot be looked up count as missing instead of
  // throwing.
  return std::filesystem::is_directory(folders_.documents, missing) ? folders_.documents
                                                                    : folders_.home;
}

void WindowController::NoteMonth(const Text& month, RankingMode mode) {
  // Keeps months_ sorted and free of duplicates. Text order is time order because YYYY/MM has a
  // fixed width: "2005/02" comes before "2005/11". A month fetched twice stays one entry, but
  // mode_ still takes the newer mode.
  const auto at = std::lower_bound(months_.begin(), months_.end(), month);
  if (at == months_.end() || *at != month) months_.insert(at, month);
  mode_ = mode;
}

void WindowController::WriteMonthText(const Text& month) {
  view_.WriteTextBox(TextBox::Text2, month);
}

RankingReport WindowController::ShownReport() const { return shown_.Report(months_, mode_); }

void WindowController::Close() {
  // With an action running, only the flag is set, as ending the window now would pull it from
  // under that action; RunAction ends it later.
  closing_ = true;
  if (actionDepth_ == 0) view_.EndWindow();
}

// Calls can nest: an action that pumps events may let the toolkit deliver another event, which
// raises actionDepth_ from 1 to 2. If the window closes then, the inner call comes back to 1 and
// leaves the window alone, and the outer one reaches 0 and ends it.
template <typename Action>
void WindowController::RunAction(Action&& action) {
  if (closing_) return;
  ++actionDepth_;
  try {
    action();
  } catch (const ShutdownRequested&) {
    // The window closed; the action has unwound and nothing of it runs any more.
  } catch (const std::exception& error) {
    if (!closing_) {
      // Asks the view directly: the controller's own ShowMessage could throw ShutdownRequested
      // from this handler, past the depth count and into the toolkit.
      view_.ShowMessage(FromUtf8(error.what()), MessageIcon::Critical,
                        FromUtf16(kApplicationTitle));
    }
  }
  --actionDepth_;
  if (closing_ && actionDepth_ == 0) view_.EndWindow();
}

template <typename Fetch>
void WindowController::RunFetch(Fetch&& fetch) {
  RunAction([this, &fetch] {
    // Emptied first, so that the tip of an earlier failure does not stay up during the new fetch.
    view_.SetStateTip({});
    // Taken up by the scan's rebuild of the list, so that the list and the exports go by the
    // same rows also when the fetch ends before its scan.
    shown_.UseAliases(LoadAliasFile());
    // If the window closes during the fetch, the exception skips everything below: no month is
    // noted and no tip is set.
    const std::vector<MonthOutcome> outcomes = fetch();
    // The report's title names the months counted, not those that failed.
    for (const MonthOutcome& outcome : outcomes) {
      if (outcome.kind == MonthOutcome::Kind::PageHad) NoteMonth(outcome.month, outcome.mode);
    }
    view_.SetStateTip(FetchTip(outcomes));
    // A month that failed before the last one came leaves the panel as its failure left it.
    if (std::any_of(outcomes.begin(), outcomes.end(), Failed))
      view_.SetStatePanel(kFetchFailedText);
  });
}

std::filesystem::path WindowController::AliasFilePath() const {
  return ChooseExportFolder(folders_).path / kAliasFileName;
}

// Reads the file anew at each call, so the comment list and the suggestions see edits made since
// the last fetch. A failure to read gives an empty set after the box; a window closed during that
// box throws ShutdownRequested and ends the caller's action as well.
AliasSet WindowController::LoadAliasFile() {
  const std::filesystem::path file = AliasFilePath();
  AliasSet aliases;
  std::error_code ignored;
  if (std::filesystem::exists(file, ignored)) {
    try {
      aliases = AliasSet::ReadFile(file);
    } catch (const std::exception& error) {
      ShowMessage(kAliasFileErrorMessage + FromUtf8(error.what()), MessageIcon::Critical,
                  std::nullopt);
    }
  }
  return aliases;
}

void WindowController::ShowComments() {
  // The row was noted when the menu opened and the list may have shrunk since, so the position is
  // checked against the present count.
  if (!menuRow_ || *menuRow_ < 0 || *menuRow_ >= RowCount()) {
    ShowMessage(kNoRowPointedMessage, MessageIcon::None, std::nullopt);
    return;
  }
  MonthStore* const store = services_.store;
  if (!store) {
    ShowMessage(kNoStoreMessage, MessageIcon::None, std::nullopt);
    return;
  }
  const Text name(rows_.Shown(*menuRow_)[0]);
  PersonComments comments(name, LoadAliasFile(), mode_ == RankingMode::FirstCommentRanking);
  // Read once, so that every month is looked up in the store under the same address, the one in
  // the box now.
  const Text cgiAddress = view_.ReadTextBox(TextBox::Text1);
  for (const Text& month : months_) {
    // Each month is a try of its own: StartTry comes before the read, and KeepMonth only follows
    // when Read gave a month. A month without a usable stored copy is passed over without a
    // message.
    comments.StartTry();
    const std::filesystem::path path = store->MonthPath(ToUtf8(cgiAddress), month);
    if (store->Read(path, ToUtf8(MonthPageAddress(cgiAddress, month)), month, &comments).month) {
      comments.KeepMonth(month);
    }
  }
  if (comments.List().empty()) {
    ShowMessage(kNoCommentsStoredMessage + name, MessageIcon::None, std::nullopt);
    return;
  }
  Text list;
  WriteCommentList(comments.List(), ReportFormat::Text,
                   [&list](const Text& piece) { list += piece; });
  // A box's lines end in CR LF.
  Text lines;
  for (const char32_t c : list) {
    if (c == U'\n') lines += U'\r';
    lines += c;
  }
  ShowMessage(lines, MessageIcon::None, kCommentListTitle + name);
}

void WindowController::ShowAliasSuggestions() {
  // The suggestions are sought in table_ with the alias file as it is now, not in the grouped
  // ranking of shown_.
  const Text lines = AliasSuggestionLines(
      SuggestAliases(table_, LoadAliasFile(), {}, PlatformUnicodeFolding()), ReplacesLinesText);
  if (lines.empty()) {
    ShowMessage(kNoAliasSuggestionsMessage, MessageIcon::None, std::nullopt);
    return;
  }
  // The clipboard gets Windows' line ends, which every editor reads.
  Text copied;
  for (char32_t c : lines) {
    if (c == U'\n') copied += U'\r';
    copied += c;
  }
  // AskYesNo goes straight to the view, so the closing checks that ShowMessage makes around its
  // box are made here by hand. Without the second one, the clipboard could be changed after the
  // window was closed.
  if (closing_) throw ShutdownRequested{};
  const bool copy = view_.AskYesNo(kAliasSuggestionsHead + copied + kAliasSuggestionsQuestion,
                                   kAliasSuggestionsTitle);
  if (closing_) throw ShutdownRequested{};
  if (!copy) return;
  view_.ClearClipboard();
  view_.SetClipboardText(copied);
}

// Answers with a value instead of throwing, for a caller that must stop its own work first. Once
// the window is closed, no more events are run.
bool WindowController::PumpAndCheckClosing() {
  if (!closing_) view_.ProcessPendingEvents();
  return closing_;
}

void WindowController::ProcessPendingEvents() {
  if (PumpAndCheckClosing()) throw ShutdownRequested{};
}

MonthRequest WindowController::ReadMonthRequest() {
  MonthRequest request;
  request.month = ReadTextBox(TextBox::Text2);
  request.cgiAddress = ReadTextBox(TextBox::Text1);
  request.mode = ReadRankingMode();
  return request;
}

void WindowController::ShowMonthState(MonthState state) {
  ShowMonthStateInWindow(state, *this, *this);
}

void WindowController::ShowMessage(const Text& text, MessageIcon icon,
                                   const std::optional<Text>& title) {
  // No box opens once the window is closed; the action unwinds instead.
  if (closing_) throw ShutdownRequested{};
  view_.ShowMessage(text, icon, title ? *title : FromUtf16(kApplicationTitle));
  // The window may have been closed while the box was open.
  if (closing_) throw ShutdownRequested{};
}

void WindowController::SetWorkingButtons(bool enabled) {
  // Input that came while the buttons were greyed reaches them greyed, and is dropped: a click
  // made during a long count must not run once they are back.
  if (enabled) ProcessPendingEvents();
  // Not reached when the events just run closed the window, as ProcessPendingEvents throws then.
  view_.SetWorkingButtons(enabled);
}

RankingMode WindowController::ReadRankingMode() {
  return view_.CommentRankingSelected() ? RankingMode::CommentRanking
                                        : RankingMode::FirstCommentRanking;
}

void WindowController::SetSortOrder(std::int32_t order) {
  sort_.order = order;
  ApplySort();
}

void WindowController::SetSortKey(std::int16_t key) {
  sort_.key = key;
  ApplySort();
}

void WindowController::SetSorted(bool sorted) {
  sort_.sorted = sorted;
  ApplySort();
}

void WindowController::ApplySort() {
  // Unsorted rows, or a key outside 0 to kColumnCount - 1, show no arrow.
  const bool shown = sort_.sorted && sort_.key >= 0 && sort_.key < kColumnCount;
  view_.ShowSortArrow(shown ? std::optional<int>(sort_.key) : std::nullopt, sort_.order != 0);
  // While input is off only the arrow follows the settings; SetListInput sorts the rows when it is
  // switched on again.
  if (listInput_ && rows_.Sort(sort_)) view_.ShowRows(rows_.Count());
}

// A rebuild changes rows many times over. With input off these calls merely set rowsPending_, so
// the list is sorted and redrawn once at the end instead of after each cell.
void WindowController::RowsChanged() {
  if (!listInput_) {
    rowsPending_ = true;
    return;
  }
  rows_.Sort(sort_);
  view_.ShowRows(rows_.Count());
}

void WindowController::ClearRows() {
  rows_.Clear();
  RowsChanged();
}

RowId WindowController::AppendRow() {
  const RowId row = rows_.Append();
  RowsChanged();
  // An id, not a position: RowsChanged may already have sorted the new row to another place.
  return row;
}

void WindowController::SetRowText(RowId row, int column, std::u32string_view text) {
  rows_.SetText(row, column, text);
  RowsChanged();
}

std::optional<RankingRow> WindowController::SelectedRow() {
  const std::optional<std::int32_t> position = view_.SelectedPosition();
  // The position comes from the view, whose list may still show more rows than rows_ holds during
  // a rebuild.
  if (!position || *position < 0 || *position >= rows_.Count()) return std::nullopt;
  const ShownTexts shown = rows_.Shown(*position);
  return RankingRow{Text(shown[0]), Text(shown[1]), Text(shown[2])};
}

void WindowController::SetListInput(bool enabled) {
  // Must be set before RowsChanged below, which would otherwise only mark the rows as pending
  // again.
  listInput_ = enabled;
  view_.SetListInput(enabled);
  if (enabled && rowsPending_) {
    rowsPending_ = false;
    RowsChanged();
  } else {
    // Catches up on sort settings changed while input was off. When input is being switched off,
    // this renews the arrow alone.
    ApplySort();
  }
}

}  // namespace zumie
