#pragma once

#include "common/message_display.h"
#include "common/month_state.h"
#include "common/state_panel.h"

namespace zumie {

// The message box over a server-not-found page.
inline constexpr char32_t kServerNotFoundMessage[] =
    U"サーバーが見つからないか、DNS エラーです。\r\n"
    U"ファイアーウォール等は通すように設定してください。";

// The message box over a month text that is not written as asked.
inline constexpr char32_t kMonthFormatMessage[] =
    U"YYYY/MMの書式で入力してください\r\n例)2005年1月の場合⇒2005/01";

// The window's answer to a month's state: the state panel's text, and the box that a server-not-
// found page or a month text of another length brings.
void ShowMonthStateInWindow(MonthState state, StatePanel& panel, MessageDisplay& messages);

}  // namespace zumie
