#pragma once

#include "common/window_interface.h"

namespace zumie {

// A window interface that shows nothing and holds nothing: every operation does nothing and every
// read gives an empty answer. Front ends and tools without a window override what they need.
class QuietWindow : public WindowInterface {
 public:
  void SetStatePanel(const Text&) override {}
  void SetCountPanel(const Text&) override {}
  void SetWorkingButtons(bool) override {}
  Text ReadTextBox(TextBox) override { return {}; }
  void WriteMonthText(const Text&) override {}
  RankingMode ReadRankingMode() override { return RankingMode::CommentRanking; }
  void SetSortOrder(std::int32_t) override {}
  void SetSortKey(std::int16_t) override {}
  void SetSorted(bool) override {}
  std::int32_t SortOrder() override { return 0; }
  void ClearRows() override {}
  RowId AppendRow() override { return 0; }
  void SetRowText(RowId, int, const Text&) override {}
  std::int32_t RowCount() override { return 0; }
  std::optional<RankingRow> SelectedRow() override { return std::nullopt; }
  void SetListInput(bool) override {}
  void RepaintList() override {}
  void ShowMessage(const Text&, MessageIcon, const std::optional<Text>&) override {}
  void ClearClipboard() override {}
  void SetClipboardText(const Text&) override {}
  void RebuildRankingList() override {}
  void ProcessPendingEvents() override {}
};

}  // namespace zumie
