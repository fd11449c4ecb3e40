/*
 * Checks the text boxes, then steps a 16-bit counter from the first month to the last, running
 * GetComments once for each. The first month is read once, but the year and the last month are
 * read again at every step, because events run during the waits and the user may edit the boxes.
 */
#include "app/actions/get_month_range.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "app/actions/format_message.h"
#include "app/actions/get_comments.h"
#include "common/pause.h"

namespace zumie {
namespace {

constexpr char32_t kYearMessage[] =
    U"年が正しく入力されていません\r\nYYYYの書式で入力してください\r\n例)2005月⇒2005";
constexpr char32_t kMonthMessage[] =
    U"日が正しく入力されていません。\r\nMMの書式で入力してください\r\n例)1月⇒01　12月⇒12";

// The whole number a text holds (leading spaces, an optional sign, digits), if it fits the
// month counter.
std::optional<std::int16_t> ReadMonthNumber(const Text& text) {
  const std::optional<long long> value = ReadWholeNumber(text);
  // A number outside the 16-bit range counts as unreadable, so the cast below keeps its value.
  if (!value || *value < std::numeric_limits<std::int16_t>::min() ||
      *value > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(*value);
}

}  // namespace

std::vector<MonthOutcome> GetMonthRange(WindowInterface& window, CommenterTable& table,
                                        const FrontEndServices& services, ShownRanking* shown) {
  if (window.ReadTextBox(TextBox::Text3).size() != 4) {
    ShowFormatMessage(window, kYearMessage);
    return {};
  }
  if (window.ReadTextBox(TextBox::Text4).size() != 2 ||
      window.ReadTextBox(TextBox::Text5).size() != 2) {
    ShowFormatMessage(window, kMonthMessage);
    return {};
  }
  const std::optional<std::int16_t> first = ReadMonthNumber(window.ReadTextBox(TextBox::Text4));
  if (!first || !ReadMonthNumber(window.ReadTextBox(TextBox::Text5))) {
    ShowFormatMessage(window, kMonthMessage);
    return {};
  }
  std::int16_t counter = *first;
  std::vector<MonthOutcome> outcomes;
  while (true) {
    // If the last month has become unreadable, the months already fetched are still returned.
    const std::optional<std::int16_t> end = ReadMonthNumber(window.ReadTextBox(TextBox::Text5));
    if (!end) {
      ShowFormatMessage(window, kMonthMessage);
      return outcomes;
    }
    if (counter > *end) return outcomes;
    // Year 2005 and counter 3 give "2005/03", the seven characters that FetchMonth requires.
    window.WriteMonthText(window.ReadTextBox(TextBox::Text3) + U"/" + ZeroPadded(counter, 2));
    outcomes.push_back(GetComments(window, table, services, shown));
    Pause(100, services.clock, window);
    window.ProcessPendingEvents();
    // Without this stop the increment would wrap to a negative number, and the counter could never
    // pass the end.
    if (counter == std::numeric_limits<std::int16_t>::max()) return outcomes;
    ++counter;
  }
}

}  // namespace zumie
