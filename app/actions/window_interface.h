#pragma once

#include "app/form/controls.h"
#include "common/clipboard.h"
#include "common/event_pump.h"
#include "common/message_display.h"
#include "common/ranking_mode.h"
#include "common/state_panel.h"
#include "common/text.h"
#include "view/ranking_list_view.h"

namespace zumie {

// The whole window as the actions see it: the small seams that the lower rooms take one by one
// (events, state panel, message boxes, clipboard, ranking list), plus what only the actions use.
// A front end implements it: the Qt window, the console of zumie-rank, the tests' fake.
class WindowInterface : public EventPump,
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
  // CommentRanking while Option1(0) is selected, otherwise FirstCommentRanking.
  virtual RankingMode ReadRankingMode() = 0;
};

}  // namespace zumie
