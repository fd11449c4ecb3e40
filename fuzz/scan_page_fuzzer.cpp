// The tally of one page: ScanPage on a table that may already hold names, checked against the
// table's invariants and against a plain quadratic statement of the counting rule; and the same
// page handed to a PageScanner in pieces (their lengths taken from the input's bytes in turn, 0 to
// 63 characters), which must count exactly what the whole text counts.
//
// Input: one byte (bit 0: the mode; the other bits times 4: how many names the table holds before
// the scan, so that its growth steps are reached), then the month text up to the first NUL byte,
// then the page text, both UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/text.h"
#include "fuzz/fuzz_check.h"
#include "tally/commenter_table.h"
#include "tally/page_scanner.h"
#include "tally/scan_page.h"
#include "tests/support/tally_slots.h"

namespace zumie {
namespace {

using testing::Tally;

constexpr std::u32string_view kPrefillMonth = U"prefill";
constexpr std::u32string_view kAgainMonth = U"again";

// The occurrences of monthText, left to right and not overlapping, as positions.
std::vector<std::size_t> Occurrences(std::u32string_view page, std::u32string_view monthText) {
  std::vector<std::size_t> found;
  if (monthText.empty()) return found;
  std::size_t p = 0;
  while (p + monthText.size() <= page.size()) {
    if (page.substr(p, monthText.size()) == monthText) {
      found.push_back(p);
      p += monthText.size();
    } else {
      ++p;
    }
  }
  return found;
}

bool Contains(std::u32string_view text, std::u32string_view part) {
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (text.substr(i, part.size()) == part) return true;
  }
  return false;
}

// Every position where the marker begins; they may overlap.
std::vector<std::size_t> MarkerPositions(std::u32string_view page, std::u32string_view marker) {
  std::vector<std::size_t> found;
  for (std::size_t m = 0; m + marker.size() <= page.size(); ++m) {
    if (page.substr(m, marker.size()) == marker) found.push_back(m);
  }
  return found;
}

// The rule, one occurrence at a time: take the last marker that ends at or before the
// occurrence's first character; the name runs from there to the separator before the occurrence.
void ReferenceTally(std::u32string_view page, std::u32string_view monthText,
                    std::u32string_view marker, const std::vector<std::size_t>& occurrences,
                    Tally& tally) {
  const std::vector<std::size_t> markers = MarkerPositions(page, marker);
  for (const std::size_t p : occurrences) {
    std::optional<std::size_t> start;
    for (const std::size_t m : markers) {
      if (m + marker.size() <= p + 1) start = m + marker.size();
    }
    if (!start || p < *start + 2) continue;
    const std::u32string_view name = page.substr(*start, p - *start - 1);
    if (name.size() > kMaxNameLength) continue;
    if (Contains(name, kCommentMarker) || Contains(name, monthText)) continue;
    std::size_t slot = 0;
    while (slot < tally.size() && tally[slot].first != name) ++slot;
    if (slot == tally.size()) tally.emplace_back(Text(name), 0);
    ++tally[slot].second;
  }
}

}  // namespace
}  // namespace zumie

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zumie;
  if (size == 0) return 0;
  const RankingMode mode =
      (data[0] & 1) == 0 ? RankingMode::CommentRanking : RankingMode::FirstCommentRanking;
  const int prefill = (data[0] >> 1) * 4;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = rest.find('\0');
  const Text monthText = FromUtf8(rest.substr(0, split));
  // A page text holds characters of the Basic Multilingual Plane alone, as a decoded page does.
  Text page = split == std::string_view::npos ? Text() : FromUtf8(rest.substr(split + 1));
  for (char32_t& c : page) {
    if (c > 0xFFFF) c = U'\uFFFD';
  }

  CommenterTable table;
  CommenterTable pieceTable;
  Tally expected;
  for (int i = 0; i < prefill; ++i) {
    const Text name = U"#" + DecimalText(i);
    table.AddComments(name, 1, kPrefillMonth);
    pieceTable.AddComments(name, 1, kPrefillMonth);
    expected.emplace_back(name, 1);
  }
  const Tally before = expected;
  const std::u16string pageText(page.begin(), page.end());
  ScanPage(pageText, monthText, mode, table);

  PageScanner scanner(monthText, mode, pieceTable);
  for (std::size_t at = 0, turn = 0; at < pageText.size(); ++turn) {
    // An empty piece is followed by one of a character, so that the pieces move on.
    const std::size_t length = data[turn % size] % 64;
    scanner.Scan(std::u16string_view(pageText).substr(at, length));
    at += length;
    if (length == 0) scanner.Scan(std::u16string_view(pageText).substr(at++, 1));
  }
  ZUMIE_FUZZ_CHECK(pieceTable.EntryCount() == table.EntryCount() &&
                   pieceTable.HighestIndex() == table.HighestIndex());
  for (std::int32_t i = 0; i < table.EntryCount(); ++i) {
    const CommenterRecord whole = table.Slot(i);
    const CommenterRecord pieces = pieceTable.Slot(i);
    ZUMIE_FUZZ_CHECK(pieces.Name == whole.Name && pieces.Count == whole.Count &&
                     pieces.LastMonth == whole.LastMonth &&
                     pieceTable.LastCountOrder(i) == table.LastCountOrder(i));
  }
  const std::vector<std::size_t> occurrences = Occurrences(page, monthText);
  ReferenceTally(page, monthText,
                 mode == RankingMode::CommentRanking ? kCommentMarker : kListMarker, occurrences,
                 expected);

  // Slot order, names and counts are those of the plain rule.
  const std::int32_t used = table.EntryCount();
  ZUMIE_FUZZ_CHECK(used == static_cast<std::int32_t>(expected.size()));
  std::unordered_set<Text> names;
  std::int64_t counted = 0;
  for (std::int32_t i = 0; i < used; ++i) {
    const CommenterRecord& record = table.Slot(i);
    ZUMIE_FUZZ_CHECK(record.Name == expected[i].first && record.Count == expected[i].second);
    ZUMIE_FUZZ_CHECK(!record.Name.empty() && record.Name.size() <= kMaxNameLength);
    ZUMIE_FUZZ_CHECK(names.insert(Text(record.Name)).second);
    const bool prefilled = i < prefill;
    const bool countedNow = !prefilled || record.Count > before[i].second;
    ZUMIE_FUZZ_CHECK(record.LastMonth ==
                     (countedNow ? std::u32string_view(monthText) : kPrefillMonth));
    if (countedNow) {
      ZUMIE_FUZZ_CHECK(!Contains(record.Name, kCommentMarker));
      ZUMIE_FUZZ_CHECK(!Contains(record.Name, monthText));
    }
    counted += record.Count - (prefilled ? before[i].second : 0);
  }
  ZUMIE_FUZZ_CHECK(counted <= static_cast<std::int64_t>(occurrences.size()));

  // Every later slot is free, at least the last two are, and the table grew in whole steps...
  for (std::int32_t i = used; i <= table.HighestIndex(); ++i) {
    const CommenterRecord& record = table.Slot(i);
    ZUMIE_FUZZ_CHECK(record.Name.empty() && record.Count == 0 && record.LastMonth.empty());
  }
  const std::int32_t slots = table.HighestIndex() + 1;
  ZUMIE_FUZZ_CHECK(slots - used >= 2);
  ZUMIE_FUZZ_CHECK(slots >= CommenterTable::kSlotsAfterReset &&
                   (slots - CommenterTable::kSlotsAfterReset) % CommenterTable::kGrowthStep == 0);
  // ... and no further than it had to: one step less would leave fewer than two free.
  ZUMIE_FUZZ_CHECK(slots == CommenterTable::kSlotsAfterReset ||
                   slots - CommenterTable::kGrowthStep - used < 2);

  // Each table's index finds each name in its own slot.
  ZUMIE_FUZZ_CHECK(testing::FirstSlotNotCountedAgain(table, kAgainMonth) == used);
  ZUMIE_FUZZ_CHECK(testing::FirstSlotNotCountedAgain(pieceTable, kAgainMonth) == used);
  return 0;
}
