#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/page_text_sink.h"
#include "common/ranking_mode.h"
#include "tally/comment_sink.h"
#include "tally/commenter_table.h"

namespace zumie {

// The longest date and time text a comment record keeps: "YYYY/MM/DD HH:MM".
inline constexpr std::size_t kDateTimeLength = 16;

// Counts the month's comments of a page text handed over in pieces, as they are decoded, exactly
// as ScanPage counts them over the whole text (see scan_page.h for the rule). Keeps only the last
// characters that a later occurrence of the month text may still need: the longest name with its
// separator and marker before it, and a month text that the piece's end cut. Runs in time linear
// in the page, plus that tail for each piece.
//
// With a CommentSink, the scanner also hands it every comment line's comment: each occurrence
// whose name follows "<LI>", with whether that "<LI>" ends the list marker (the first comment under
// its entry) and its date and time text: the month text and the characters after it, up to the
// first "<" and at most kDateTimeLength characters in all. Both rankings come from these records:
// the comment ranking counts them all, the first-comment ranking those first under their entry,
// and so does the scan itself then, in either mode.
class PageScanner final : public PageTextSink {
 public:
  // Counts into table, and hands the comments to `comments` when given; both must outlive the
  // scanner.
  PageScanner(std::u32string_view monthText, RankingMode mode, CommenterTable& table,
              CommentSink* comments = nullptr);

  // The next characters of the page text.
  void Receive(std::u16string_view piece) override;
  // The page has ended: hands on the comments whose date and time text waited for more of it.
  void Finish();

 private:
  // Counts the occurrences of the month text in text, whose first character is at position base
  // of the page, that begin at `from` or later and before from_ is passed. Positions are the
  // page's.
  void ScanText(std::u16string_view text, std::size_t base, std::size_t from);
  // Where the search for the month text goes on once no marker is in reach of the occurrence that
  // ended at `from`: at the next marker, found forwards, or near the text's end when there is none.
  std::size_t SkipToNextMarker(std::u16string_view text, std::size_t base, std::size_t from);
  // Hands the sink the comment of the occurrence at p (now, or once its date and time text is
  // whole); whether it is the first under its entry.
  bool Record(std::u16string_view text, std::size_t base, std::size_t p, std::u16string_view name);
  // Adds the start of the piece to the date and time texts that wait for it, and hands on those
  // that are whole, in page order.
  void CompleteWaiting(std::u16string_view piece);
  void HandOnWhole();

  // A comment found, waiting for the rest of its date and time text.
  struct Waiting {
    std::u16string name;
    std::u16string dateTime;
    bool first = false;
    bool whole = false;
  };

  std::u32string monthText_;
  // The month text in one char16_t a character; nothing when it is empty or holds a character
  // beyond the Basic Multilingual Plane, which occurs nowhere.
  std::optional<std::u16string> month_;
  std::u16string commentMarker_;
  std::u16string marker_;
  // Whether only the comments first under their entry count (with a sink, which scans for every
  // comment line).
  bool firstOnly_;
  CommenterTable& table_;
  CommentSink* comments_;
  // Whether the month text lacks the marker's first character, so that no occurrence holds the
  // start of a marker and the search may move on to one.
  bool skipsToMarkers_ = false;
  std::u16string listMarker_;
  // How far before its occurrence a counted name and its marker may begin.
  std::size_t lookBack_ = 0;
  // How far before its occurrence the scan reads: lookBack_, and with a sink the rest of the list
  // marker before the "<LI>".
  std::size_t reach_ = 0;
  std::size_t dateTimeLength_ = 0;
  // The piece being received, where a date and time text may run on past the text scanned.
  std::u16string_view piece_;
  std::vector<Waiting> waiting_;

  // The characters scanned so far, and the last ones of them (at most reach_ and a month text less
  // one).
  std::size_t scanned_ = 0;
  std::u16string tail_;
  // The tail, then the start of the next piece: where occurrences that look back into the tail
  // are found.
  std::u16string joined_;
  // Where the next occurrence may begin: occurrences do not overlap.
  std::size_t from_ = 0;
  // Every marker start below searchedTo_ is known, and lastMarker_ is the last of them (npos when
  // it is too far back to start any later name), so each character is searched for a marker once.
  std::size_t searchedTo_ = 0;
  std::size_t lastMarker_ = std::u16string_view::npos;
};

}  // namespace zumie
