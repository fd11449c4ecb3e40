/*
 * Feeds test input to the attached controller and records what it shows in return. Queued input
 * waits for ProcessPendingEvents, so a test can place a click in the middle of the controller's
 * work. Attach must come before input or a read of the rows reaches controller_.
 */
#include "tests/support/fake_view.h"

#include <algorithm>
#include <stdexcept>

namespace zumie::testing {

FakeView::FakeView() {
  for (const TextBoxControl& box : kTextBoxes) {
    textBoxes[static_cast<std::size_t>(box.box)] = Text(box.text.begin(), box.text.end());
  }
  textBoxes[static_cast<std::size_t>(TextBox::Text1)] =
      U"http://127.0.0.1:9/cgi-bin/zumie/zumie.cgi";
}

void FakeView::Click(ButtonSlot button) {
  const bool working = std::find(std::begin(kWorkingButtons), std::end(kWorkingButtons), button) !=
                       std::end(kWorkingButtons);
  if (working && !buttonsEnabled) return;
  controller_->Press(button);
}

std::vector<RankingRow> FakeView::ShownRows() const {
  std::vector<RankingRow> rows;
  for (std::int32_t position = 0; position < shownCount; ++position) {
    const ShownTexts shown = controller_->ShownRow(position);
    rows.push_back({Text(shown[0]), Text(shown[1]), Text(shown[2])});
  }
  return rows;
}

void FakeView::ProcessPendingEvents() {
  ++eventRounds;
  while (!queue_.empty()) {
    // Taken off the queue before it runs, so input that calls this method again is not run twice;
    // input it queues runs in this same round.
    const std::function<void()> input = std::move(queue_.front());
    queue_.pop_front();
    input();
  }
}

void FakeView::ShowMessage(const Text& text, MessageIcon icon, const Text& title) {
  messages.push_back({text, icon, title});
  if (onMessage) onMessage(messages.back());
}

void FakeView::SetClipboardText(const Text& text) {
  if (!clipboardFailure.empty()) throw std::runtime_error(clipboardFailure);
  clipboard = text;
}

}  // namespace zumie::testing
