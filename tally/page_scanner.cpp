#include "tally/page_scanner.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "tally/scan_page.h"
#include "tally/text_search.h"

namespace zumie {
namespace {

constexpr auto npos = std::u16string_view::npos;

// The text with one char16_t for each character, or nothing when one lies beyond the BMP.
std::optional<std::u16string> Narrowed(std::u32string_view text) {
  std::u16string narrow;
  for (const char32_t c : text) {
    if (c > 0xFFFF) return std::nullopt;
    narrow += static_cast<char16_t>(c);
  }
  return narrow;
}

// A name that counts begins at most this far before its occurrence of the month text.
constexpr std::size_t kFarthestNameStart = kMaxNameLength + 1;

}  // namespace

PageScanner::PageScanner(std::u32string_view monthText, RankingMode mode, CommenterTable& table,
                         CommentSink* comments)
    : monthText_(monthText),
      month_(monthText.empty() ? std::nullopt : Narrowed(monthText)),
      commentMarker_(*Narrowed(kCommentMarker)),
      marker_(mode == RankingMode::CommentRanking || comments ? commentMarker_
                                                              : *Narrowed(kListMarker)),
      firstOnly_(mode == RankingMode::FirstCommentRanking),
      table_(table),
      comments_(comments),
      skipsToMarkers_(month_ && month_->find(marker_.front()) == npos),
      listMarker_(*Narrowed(kListMarker)),
      lookBack_(kFarthestNameStart + marker_.size()),
      reach_(lookBack_ + (comments ? listMarker_.size() - commentMarker_.size() : 0)),
      dateTimeLength_(std::max(kDateTimeLength, monthText.size())) {}

void PageScanner::Receive(std::u16string_view piece) {
  if (!month_) return;
  const std::size_t monthSize = month_->size();
  if (!waiting_.empty()) CompleteWaiting(piece);
  piece_ = piece;
  // An occurrence that begins less than reach_ into the piece may take its marker or name from
  // the tail: those are found in the tail joined to the piece's start.
  std::size_t from = from_;
  if (scanned_ > 0) {
    joined_.assign(tail_);
    joined_.append(piece.substr(0, reach_ + monthSize - 1));
    ScanText(joined_, scanned_ - tail_.size(), from_);
    from = std::max(from_, scanned_ + reach_);
  }
  ScanText(piece, scanned_, from);
  scanned_ += piece.size();
  piece_ = {};
  // Every occurrence that fits in what was scanned has been found.
  from_ = std::max(from_, scanned_ - std::min(scanned_, monthSize - 1));

  const std::size_t keep = reach_ + monthSize - 1;
  if (piece.size() >= keep) {
    tail_.assign(piece.substr(piece.size() - keep));
  } else {
    tail_.append(piece);
    if (tail_.size() > keep) tail_.erase(0, tail_.size() - keep);
  }
}

void PageScanner::ScanText(std::u16string_view text, std::size_t base, std::size_t from) {
  const std::u16string& month = *month_;
  // A name follows the last marker before it, so it holds no comment marker when that is the mode's
  // marker.
  const bool nameMayHoldCommentMarker = marker_ != commentMarker_;
  // Only markers that end in the kFarthestNameStart characters before an occurrence can start
  // its name, so the scan looks for markers there alone, backwards from the occurrence, and
  // stops at the first it meets or at the part already searched.
  while (from - base <= text.size()) {
    const std::size_t found = FindForwards(text, month, from - base);
    if (found == npos) break;
    const std::size_t p = base + found;
    from = from_ = p + month.size();
    // The name starts after the last marker that ends at or before p + 1.
    if (p + 1 < marker_.size()) continue;
    const std::size_t top = p + 1 - marker_.size();
    const std::size_t bottom = p > lookBack_ ? p - lookBack_ : 0;
    if (searchedTo_ < bottom) lastMarker_ = npos;
    const std::size_t start = std::max(searchedTo_, bottom);
    if (start <= top) {
      const std::size_t marker = FindMarkerBackwards(text, marker_, start - base, top - base);
      if (marker != npos) lastMarker_ = base + marker;
    }
    searchedTo_ = std::max(searchedTo_, top + 1);
    // lastMarker_ is the last marker that begins at or before top.
    if (lastMarker_ == npos || lastMarker_ < bottom) {
      if (skipsToMarkers_) from = from_ = SkipToNextMarker(text, base, from);
      continue;
    }
    const std::size_t nameStart = lastMarker_ + marker_.size();
    if (p < nameStart + 2) continue;
    const std::size_t length = p - nameStart - 1;
    if (length > kMaxNameLength) continue;
    const std::u16string_view name = text.substr(nameStart - base, length);
    if (nameMayHoldCommentMarker && name.find(commentMarker_) != npos) continue;
    if (name.size() >= month.size() && name.find(month) != npos) continue;
    if (comments_ && !Record(text, base, p, name) && firstOnly_) continue;
    table_.CountComment(name, monthText_);
  }
}

std::size_t PageScanner::SkipToNextMarker(std::u16string_view text, std::size_t base,
                                          std::size_t from) {
  // An occurrence that counts has a marker before it. None holds a marker's first character, so
  // the search from that marker finds the occurrences that the search from `from` finds there:
  // a page without markers costs one pass of this search and none of the month's.
  const std::size_t end = base + text.size();
  const std::size_t start = std::max(searchedTo_, base);
  const std::size_t marker = start < end ? FindForwards(text, marker_, start - base) : npos;
  if (marker != npos) {
    lastMarker_ = base + marker;
    searchedTo_ = lastMarker_ + 1;
    return std::max(from, lastMarker_);
  }
  lastMarker_ = npos;
  if (end >= marker_.size()) searchedTo_ = std::max(searchedTo_, end - marker_.size() + 1);
  // No marker that this text holds whole is left: the search goes on after the last character
  // that no occurrence holds, close to the end, for the occurrences the next text may take up.
  const std::size_t cleanReach = lookBack_ + 2 * month_->size();
  for (std::size_t at = end; at > from && end - at < cleanReach; --at) {
    if (month_->find(text[at - 1 - base]) == npos) return at;
  }
  return from;
}

bool PageScanner::Record(std::u16string_view text, std::size_t base, std::size_t p,
                         std::u16string_view name) {
  // The text reaches back reach_ before p, so the list marker's rest is in it when it is there.
  const std::size_t rest = listMarker_.size() - commentMarker_.size();
  const bool first = lastMarker_ >= base + rest &&
                     text.substr(lastMarker_ - rest - base, listMarker_.size()) == listMarker_;
  Waiting comment{std::u16string(name), {}, first, false};
  for (std::size_t q = p;; ++q) {
    if (q == p + dateTimeLength_) {
      comment.whole = true;
      break;
    }
    // The date may run on past the joined text into the piece, or past the piece into the next.
    char16_t c;
    if (q - base < text.size()) {
      c = text[q - base];
    } else if (q - scanned_ < piece_.size()) {
      c = piece_[q - scanned_];
    } else {
      break;
    }
    if (c == u'<') {
      comment.whole = true;
      break;
    }
    comment.dateTime += c;
  }
  if (comment.whole && waiting_.empty()) {
    comments_->Comment(comment.name, comment.dateTime, comment.first);
  } else {
    waiting_.push_back(std::move(comment));
  }
  return first;
}

void PageScanner::CompleteWaiting(std::u16string_view piece) {
  for (Waiting& comment : waiting_) {
    for (std::size_t i = 0; !comment.whole && i < piece.size(); ++i) {
      if (piece[i] == u'<') {
        comment.whole = true;
      } else {
        comment.dateTime += piece[i];
        comment.whole = comment.dateTime.size() == dateTimeLength_;
      }
    }
  }
  HandOnWhole();
}

void PageScanner::HandOnWhole() {
  std::size_t whole = 0;
  while (whole < waiting_.size() && waiting_[whole].whole) {
    comments_->Comment(waiting_[whole].name, waiting_[whole].dateTime, waiting_[whole].first);
    ++whole;
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(whole));
}

void PageScanner::Finish() {
  for (Waiting& comment : waiting_) comment.whole = true;
  if (comments_) HandOnWhole();
}

}  // namespace zumie
