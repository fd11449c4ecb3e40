#pragma once

#include "app/actions/month_request.h"
#include "app/form/controls.h"
#include "common/clipboard.h"
#include "common/message_display.h"
#include "common/state_panel.h"
#include "common/text.h"
#include "view/ranking_list_view.h"

namespace zumie {

// The whole window as the actions see it: the front end a month's fetch reads and tells
// (MonthFront), the small seams that the lower rooms take one by one (state panel, message boxes,
// clipboard, ranking list), plus what only the window's actions use. The window implements it
// (the controller, the tests' fake); the command line is a MonthFront only.
class WindowInterface : public MonthFront,
                        public StatePanel,
                        public MessageDisplay,
                        public Clipboard,
                        public RankingListView {
 public:
  // Enables or disables Command1 to Command5 together; no other control changes.
  virtual void SetWorkingButtons(bool enabled) = 0;
  // The box's current text, including edits made during earlier waits.
  virtual Text ReadTextBox(TextBox box) = 0;
  // Text2 holds this text afterwards.
  virtual void WriteMonthText(const Text& month) = 0;
};

}  // namespace zumie
