/*
 * Finds names that fold to one spelling key and proposes each such set as a line for the alias
 * file. Groups of the file and counted names outside them become nodes, and a union-find joins
 * nodes that share a key. Each joined set of two nodes or more is then gathered, checked against
 * the excluded names, ordered and given its shown name. The suggestions are sorted at the end, and
 * AliasSuggestionLines writes them out as text.
 */
#include "aliases/suggest_aliases.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace zumie {
namespace {

// The names of one suggestion while it is gathered: a group of the file, or a counted name.
struct Node {
  // Null for a counted name; otherwise `name` is empty and the group supplies the names.
  const AliasGroup* group = nullptr;
  std::u32string_view name;  // a counted name outside every group
};

// Union-find over the nodes.
std::size_t Root(std::vector<std::size_t>& parent, std::size_t node) {
  while (parent[node] != node) node = parent[node] = parent[parent[node]];
  // On its way up, the loop points nodes at their grandparents, which shortens later walks.
  return node;
}

bool HasLineBreak(std::u32string_view name) { return name.find_first_of(U"\r\n") != name.npos; }

}  // namespace

std::vector<AliasSuggestion> SuggestAliases(const CommenterTable& counted, const AliasSet& aliases,
                                            const std::vector<Text>& excluded,
                                            const UnicodeFolding& folding) {
  // Each name's count and first-seen slot; names of the file that were not counted have none.
  std::map<std::u32string_view, std::pair<std::int32_t, std::int32_t>> seen;
  for (std::int32_t slot = 0; slot < counted.EntryCount(); ++slot) {
    const CommenterRecord record = counted.Slot(slot);
    seen.emplace(record.Name, std::pair{record.Count, slot});
  }

  std::vector<Node> nodes;
  std::vector<std::size_t> parent;
  std::map<Text, std::size_t> nodeOfKey;
  std::map<const AliasGroup*, std::size_t> nodeOfGroup;
  const auto join = [&](std::u32string_view name, std::size_t node) {
    // The first node with a key keeps it, and a later one is linked to that node's root. If node 0
    // holds "ken" and node 3 brings "KEN", both have the key "ken" and node 3 goes under node 0.
    const auto [found, added] = nodeOfKey.emplace(SpellingKey(name, folding), node);
    if (!added) parent[Root(parent, node)] = Root(parent, found->second);
  };
  const auto addNode = [&](Node node) {
    nodes.push_back(node);
    // The size before the push is the new node's own index, so it starts as its own root.
    parent.push_back(parent.size());
    return nodes.size() - 1;
  };
  for (const AliasGroup& group : aliases.Groups()) {
    const std::size_t node = addNode({&group, {}});
    nodeOfGroup.emplace(&group, node);
    // All names of a group join through one node, so a group links every key it has, and two
    // groups that share a key end up in one suggestion.
    for (const Text& name : group.names) join(name, node);
  }
  for (std::int32_t slot = 0; slot < counted.EntryCount(); ++slot) {
    const std::u32string_view name = counted.Slot(slot).Name;
    // A name in a group is already covered by that group's node; a node of its own would list it
    // twice.
    if (aliases.GroupOf(name) || HasLineBreak(name)) continue;
    join(name, addNode({nullptr, name}));
  }

  std::map<std::size_t, std::vector<std::size_t>> members;
  for (std::size_t node = 0; node < nodes.size(); ++node) {
    members[Root(parent, node)].push_back(node);
  }
  const auto countOf = [&](std::u32string_view name) {
    const auto found = seen.find(name);
    return found == seen.end() ? 0 : found->second.first;
  };
  const auto firstSeen = [&](std::u32string_view name) {
    const auto found = seen.find(name);
    // One past the last slot, so a name that was not counted comes after the counted ones in a
    // tie.
    return found == seen.end() ? counted.EntryCount() : found->second.second;
  };

  std::vector<AliasSuggestion> suggestions;
  std::vector<std::int32_t> firstSlots;
  for (const auto& [root, group] : members) {
    // A single node is a name without variants, or a group of the file that gains nothing.
    if (group.size() < 2) continue;
    AliasSuggestion suggestion;
    std::vector<std::u32string_view> names;
    for (std::size_t node : group) {
      if (nodes[node].group) {
        suggestion.replacesLines.push_back(nodes[node].group->line);
        for (const Text& name : nodes[node].group->names) names.push_back(name);
      } else {
        names.push_back(nodes[node].name);
      }
    }
    // One excluded name drops the whole set. A name counts as excluded by itself or by the shown
    // name of its group.
    const bool isExcluded = std::any_of(names.begin(), names.end(), [&](std::u32string_view name) {
      return std::find(excluded.begin(), excluded.end(), aliases.ShownNameOf(name)) !=
                 excluded.end() ||
             std::find(excluded.begin(), excluded.end(), name) != excluded.end();
    });
    if (isExcluded) continue;
    // Most comments first; names of the file that were not counted keep the file's order.
    std::stable_sort(names.begin(), names.end(), [&](std::u32string_view a, std::u32string_view b) {
      if (countOf(a) != countOf(b)) return countOf(a) > countOf(b);
      return firstSeen(a) < firstSeen(b);
    });
    std::sort(suggestion.replacesLines.begin(), suggestion.replacesLines.end());
    for (std::u32string_view name : names) {
      suggestion.names.emplace_back(name);
      suggestion.comments += countOf(name);
    }
    if (!suggestion.replacesLines.empty()) {
      // The shown name of the file's first group stays the one shown.
      const AliasGroup* first = nullptr;
      for (const AliasGroup& fileGroup : aliases.Groups()) {
        // The lines are sorted by now, so front() is the earliest group. It came from one of these
        // groups, so `first` is found.
        if (fileGroup.line == suggestion.replacesLines.front()) first = &fileGroup;
      }
      const auto at =
          std::find(suggestion.names.begin(), suggestion.names.end(), first->names.front());
      // Moves the shown name to the front and keeps the order of the others: a, b, c with c shown
      // becomes c, a, b.
      std::rotate(suggestion.names.begin(), at, at + 1);
    }
    // The earliest slot of the set breaks ties below. It is pushed together with the suggestion,
    // so both vectors share their indexes.
    firstSlots.push_back(std::accumulate(names.begin(), names.end(), counted.EntryCount(),
                                         [&](std::int32_t least, std::u32string_view name) {
                                           return std::min(least, firstSeen(name));
                                         }));
    suggestions.push_back(std::move(suggestion));
  }

  // Indexes are sorted instead of the suggestions, because the tie-break is in a second vector
  // that would not move with them.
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
      // The "# " makes Read skip this line. The text must not hold a line break, or its rest would
      // be read as a group.
      lines += U"# " + replacesText(suggestion.replacesLines) + U"\n";
    }
    lines += AliasFileLine(suggestion.names) + U"\n";
  }
  return lines;
}

}  // namespace zumie
