#include "aliases/suggest_aliases.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace zumie {
namespace {

// The names of one suggestion are gathered as nodes: the groups of the file first, each node its
// group's index, then the counted names outside every group, each node of one slot.
using NodeId = std::uint32_t;

// A name of a suggestion with its comments and the slot it was first seen in.
struct SeenName {
  std::u32string_view name;
  std::int32_t count = 0;
  std::int32_t firstSeen = 0;
};

// Union-find over the nodes.
NodeId Root(std::vector<NodeId>& parent, NodeId node) {
  while (parent[node] != node) node = parent[node] = parent[parent[node]];
  return node;
}

// Each spelling key once, with the first node that had it: open addressing over key numbers, so
// that a key costs its view (most keys view their own names), its node and a number in the index.
class KeyIndex {
 public:
  // Room for `keys` keys, the most it will be given.
  explicit KeyIndex(std::size_t keys) {
    keys_.reserve(keys);
    firstNodes_.reserve(keys);
    std::size_t size = 16;
    while (size < keys + keys / 3) size *= 2;
    numbers_.assign(size, kFree);
  }

  // The first node of the key, which is `node` when the key is new here.
  NodeId FirstNode(std::u32string_view key, NodeId node) {
    const std::size_t mask = numbers_.size() - 1;
    for (std::size_t at = std::hash<std::u32string_view>{}(key)&mask;; at = (at + 1) & mask) {
      if (numbers_[at] == kFree) {
        numbers_[at] = static_cast<std::uint32_t>(keys_.size());
        keys_.push_back(key);
        firstNodes_.push_back(node);
        return node;
      }
      if (keys_[numbers_[at]] == key) return firstNodes_[numbers_[at]];
    }
  }

 private:
  static constexpr std::uint32_t kFree = 0xFFFFFFFF;
  std::vector<std::u32string_view> keys_;
  std::vector<NodeId> firstNodes_;
  std::vector<std::uint32_t> numbers_;
};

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

  const std::vector<AliasGroup>& groups = aliases.Groups();
  std::size_t nameCount = static_cast<std::size_t>(counted.EntryCount());
  for (const AliasGroup& group : groups) nameCount += group.names.size();
  // The slot of each node after the groups', and each node's parent.
  std::vector<std::int32_t> slots;
  slots.reserve(static_cast<std::size_t>(counted.EntryCount()));
  std::vector<NodeId> parent;
  parent.reserve(groups.size() + static_cast<std::size_t>(counted.EntryCount()));
  // The keys made for names that are not their own; a key already known is dropped again.
  std::deque<Text> madeKeys;
  std::optional<KeyIndex> keys(std::in_place, nameCount);
  const auto join = [&](std::u32string_view name, NodeId node) {
    const bool made = !IsOwnSpellingKey(name);
    const std::u32string_view key = made ? madeKeys.emplace_back(SpellingKey(name, folding)) : name;
    const NodeId first = keys->FirstNode(key, node);
    if (first == node) return;
    if (made) madeKeys.pop_back();
    parent[Root(parent, node)] = Root(parent, first);
  };
  const auto addNode = [&] {
    parent.push_back(static_cast<NodeId>(parent.size()));
    return parent.back();
  };
  for (const AliasGroup& group : groups) {
    const NodeId node = addNode();
    for (const Text& name : group.names) join(name, node);
  }
  for (std::int32_t slot = 0; slot < counted.EntryCount(); ++slot) {
    const std::u32string_view name = counted.Slot(slot).Name;
    if (aliases.GroupOf(name) || HasLineBreak(name)) continue;
    slots.push_back(slot);
    join(name, addNode());
  }
  keys.reset();
  madeKeys = {};

  // The nodes of every group of two or more, by their root, each group in node order.
  std::vector<std::uint32_t> sizes(parent.size(), 0);
  for (NodeId node = 0; node < parent.size(); ++node) ++sizes[parent[node] = Root(parent, node)];
  std::vector<NodeId> grouped;
  for (NodeId node = 0; node < parent.size(); ++node) {
    if (sizes[parent[node]] >= 2) grouped.push_back(node);
  }
  sizes = {};
  std::stable_sort(grouped.begin(), grouped.end(),
                   [&](NodeId a, NodeId b) { return parent[a] < parent[b]; });

  std::vector<AliasSuggestion> suggestions;
  std::vector<std::int32_t> firstSlots;
  for (std::size_t start = 0; start < grouped.size();) {
    std::size_t end = start + 1;
    while (end < grouped.size() && parent[grouped[end]] == parent[grouped[start]]) ++end;
    AliasSuggestion suggestion;
    std::vector<SeenName> names;
    for (std::size_t i = start; i < end; ++i) {
      const NodeId node = grouped[i];
      if (node < groups.size()) {
        suggestion.replacesLines.push_back(groups[node].line);
        for (const Text& name : groups[node].names) names.push_back(seenName(name));
      } else {
        const std::int32_t slot = slots[node - groups.size()];
        const CommenterRecord record = counted.Slot(slot);
        names.push_back({record.Name, record.Count, slot});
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
      // The "# " makes Read skip this line. The text must not hold a line break, or its rest would
      // be read as a group.
      lines += U"# " + replacesText(suggestion.replacesLines) + U"\n";
    }
    lines += AliasFileLine(suggestion.names) + U"\n";
  }
  return lines;
}

}  // namespace zumie
