#include "app/actions/get_comments.h"

#include <exception>

#include "app/actions/month_page_address.h"
#include "common/state_texts.h"
#include "tally/scan_page.h"

namespace zumie {
namespace {

constexpr char32_t kMonthFormatMessage[] =
    U"YYYY/MMの書式で入力してください\r\n例)2005年1月の場合⇒2005/01";
constexpr char32_t kFormatTitle[] = U"書式が間違っています";
constexpr std::size_t kMonthTextLength = 7;

}  // namespace

void GetComments(ActionContext& context) {
  WindowInterface& window = context.window;
  try {
    window.SetWorkingButtons(false);
    if (window.ReadTextBox(TextBox::Text2).size() != kMonthTextLength) {
      window.ShowMessage(kMonthFormatMessage, MessageIcon::Critical, Text(kFormatTitle));
      window.SetWorkingButtons(true);
      return;
    }
    window.SetStatePanel(kFetchingText);
    const Text address =
        MonthPageAddress(window.ReadTextBox(TextBox::Text1), window.ReadTextBox(TextBox::Text2));
    const FetchedPage page = FetchMonthPage(address, context.retrieval, window, context.clock);
    window.SetSortOrder(1);
    window.SetSortKey(1);
    window.SetSorted(true);
    ScanPage(page.text, window.ReadTextBox(TextBox::Text2), window.ReadRankingMode(), context.table,
             window);
    window.SetStatePanel(page.obtained ? kReadyText : kFetchFailedText);
    window.SetWorkingButtons(true);
  } catch (const std::exception&) {
    window.SetWorkingButtons(true);
  }
}

}  // namespace zumie
