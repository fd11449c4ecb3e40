/*
 * Pairs each choice of the list's menu with its caption; a window fills the menu by walking the
 * table in order and turns the chosen position back into an item, so the table's order matters.
 */
#pragma once

#include <string_view>

namespace zumie {

// The ranking list's right-click menu, the same in both windows.
enum class ListMenuItem {
  CopyHtml,
  CopyMarkdown,
  SaveChartImage,
  OpenAliasFile,
  ShowAliasSuggestions,
  ShowComments,
};

struct ListMenuEntry {
  ListMenuItem item;
  std::u16string_view caption;
};

inline constexpr ListMenuEntry kListMenu[] = {
    {ListMenuItem::CopyHtml, u"HTMLとしてコピー"},
    {ListMenuItem::CopyMarkdown, u"Markdownとしてコピー"},
    {ListMenuItem::SaveChartImage, u"グラフを画像で保存…"},
    {ListMenuItem::OpenAliasFile, u"別名ファイルを開く"},
    {ListMenuItem::ShowAliasSuggestions, u"別名の候補を表示"},
    {ListMenuItem::ShowComments, u"コメント一覧を表示"},
};

}  // namespace zumie
