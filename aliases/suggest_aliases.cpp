#include "aliases/suggest_aliases.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <unordered_map>

namespace zumie {
namespace {

// The names of one suggestion while it is gathered: a group of the file, or a counted name.
struct Node {
  const AliasGroup* group = nullptr;
  std::int32_t slot = -1;  // of a counted name outside every group
};

// A name of a suggestion with its comments and the slot it was first seen in.
struct SeenName {
  std::u32string_view name;
  std::int32_t count = 0;
  std::int32_t firstSeen = 0;
};

// Union-find over the nodes.
std::size_t Root(std::vector<std::size_t>& parent, std::size_t node) {
  while (parent[node] != node) node = parent[node] = parent[parent[node]];
  return node;
}

bool HasLineBreak(std::u32string_view name) { return name.find_first_of(U"\r\n") != name.npos; }

}  // namespace

std::vector<AliasSuggestion> SuggestAliases(const CommenterTable& counted, const AliasSet& aliases,
                                            const std::vector<Text>& excluded,
                                            const UnicodeFolding& folding) {
  // The slot of each name of the file that was counted; a counted name outside the file's groups
  // is known by its node.
  std::unordered_map<std::u32string_view, std::int32_t> slotOfGroupName;
  for (std::int32_t slot = 0; slot < counted.EntryCount(); ++slot) {
    const std::u32string_view name = counted.Slot(slot).Name;
    if (aliases.GroupOf(name)) slotOfGroupName.emplace(name, slot);
  }
  const auto seenName = [&](std::u32string_view name) {
    const auto found = slotOfGroupName.find(name);
    if (found == slotOfGroupName.end()) return SeenName{name, 0, counted.EntryCount()};
    return SeenName{name, counted.Slot(found->second).Count, found->second};
  };

  std::vector<Node> nodes;
  std::vector<std::size_t> parent;
  // Each spelling key's first node. Most names are their own key and are keyed by a view of
  // themselves; the keys made for the others are kept here.
  std::unordered_map<std::u32string_view, std::size_t> nodeOfKey;
  nodeOfKey.reserve(static_cast<std::size_t>(counted.EntryCount()));
  std::deque<Text> madeKeys;
  const auto join = [&](std::u32string_view name, std::size_t node) {
    const bool made = !IsOwnSpellingKey(name);
    const std::u32string_view key = made ? madeKeys.emplace_back(SpellingKey(name, folding)) : name;
    const auto [found, added] = nodeOfKey.emplace(key, node);
    if (added) return;
    if (made) madeKeys.pop_back();
    parent[Root(parent, node)] = Root(parent, found->second);
  };
  const auto addNode = [&](Node node) {
    nodes.push_back(node);
    parent.push_back(parent.size());
    return nodes.size() - 1;
  };
  for (const AliasGroup& group : aliases.Groups()) {
    const std::size_t node = addNode({&group, -1});
    for (const Text& name : group.names) join(name, node);
  }
  for (std::int32_t slot = 0; slot < counted.EntryCount(); ++slot) {
    const std::u32string_view name = counted.Slot(slot).Name;
    if (aliases.GroupOf(name) || HasLineBreak(name)) continue;
    join(name, addNode({nullptr, slot}));
  }
  nodeOfKey = {};
  madeKeys = {};

  // The nodes of every group of two or more, by their root, each group in node order.
  std::vector<std::uint32_t> sizes(nodes.size(), 0);
  for (std::size_t node = 0; node < nodes.size(); ++node)
    ++sizes[parent[node] = Root(parent, node)];
  std::vector<std::size_t> grouped;
  for (std::size_t node = 0; node < nodes.size(); ++node) {
    if (sizes[parent[node]] >= 2) grouped.push_back(node);
  }
  std::stable_sort(grouped.begin(), grouped.end(),
                   [&](std::size_t a, std::size_t b) { return parent[a] < parent[b]; });

  std::vector<AliasSuggestion> suggestions;
  std::vector<std::int32_t> firstSlots;
  for (std::size_t start = 0; start < grouped.size();) {
    std::size_t end = start + 1;
    while (end < grouped.size() && parent[grouped[end]] == parent[grouped[start]]) ++end;
    AliasSuggestion suggestion;
    std::vector<SeenName> names;
    for (std::size_t i = start; i < end; ++i) {
      const Node& node = nodes[grouped[i]];
      if (node.group) {
        suggestion.replacesLines.push_back(node.group->line);
        for (const Text& name : node.group->names) names.push_back(seenName(name));
      } else {
        const CommenterRecord record = counted.Slot(node.slot);
        names.push_back({record.Name, record.Count, node.slot});
      }
    }
    start = end;
    const bool isExcluded = std::any_of(names.begin(), names.end(), [&](const SeenName& seen) {
      return std::find(excluded.begin(), excluded.end(), aliases.ShownNameOf(seen.name)) !=
                 excluded.end() ||
             std::find(excluded.begin(), excluded.end(), seen.name) != excluded.end();
    });
    if (isExcluded) continue;
    // Most comments first; names of the file that were not counted keep the file's order.
    std::stable_sort(names.begin(), names.end(), [](const SeenName& a, const SeenName& b) {
      if (a.count != b.count) return a.count > b.count;
      return a.firstSeen < b.firstSeen;
    });
    std::sort(suggestion.replacesLines.begin(), suggestion.replacesLines.end());
    for (const SeenName& seen : names) {
      suggestion.names.emplace_back(seen.name);
      suggestion.comments += seen.count;
    }
    if (!suggestion.replacesLines.empty()) {
      // The shown name of the file's first group stays the one shown.
      const AliasGroup* first = nullptr;
      for (const AliasGroup& fileGroup : aliases.Groups()) {
        if (fileGroup.line == suggestion.replacesLines.front()) first = &fileGroup;
      }
      const auto at =
          std::find(suggestion.names.begin(), suggestion.names.end(), first->names.front());
      std::rotate(suggestion.names.begin(), at, at + 1);
    }
    firstSlots.push_back(std::accumulate(
        names.begin(), names.end(), counted.EntryCount(),
        [](std::int32_t least, const SeenName& seen) { return std::min(least, seen.firstSeen); }));
    suggestions.push_back(std::move(suggestion));
  }

  std::vector<std::size_t> order(suggestions.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (suggestions[a].comments != suggestions[b].comments) {
      return suggestions[a].comments > suggestions[b].comments;
    }
    return firstSlots[a] < firstSlots[b];
  });
  std::vector<AliasSuggestion> ordered;
  for (std::size_t i : order) ordered.push_back(std::move(suggestions[i]));
  return ordered;
}

Text AliasSuggestionLines(const std::vector<AliasSuggestion>& suggestions,
                          const std::function<Text(const std::vector<int>&)>& replacesText) {
  Text lines;
  for (const AliasSuggestion& suggestion : suggestions) {
    if (!suggestion.replacesLines.empty()) {
      lines += U"# " + replacesText(suggestion.replacesLines) + U"\n";
    }
    lines += AliasFileLine(suggestion.names) + U"\n";
  }
  return lines;
}

}  // namespace zumie
