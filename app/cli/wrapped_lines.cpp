#include "app/cli/wrapped_lines.h"

#include <utility>

#include "report/display_width.h"

namespace zumie {
namespace {

std::size_t Columns(std::u32string_view text) { return DisplayWidth(text, AmbiguousWidth::Wide); }

bool OpensAPhrase(char32_t c) { return Text(U"(「『（【〔[").find(c) != Text::npos; }

bool ClosesAPhrase(char32_t c) {
  return Text(U")、。，．」』）】〕・ー:;,.!?]").find(c) != Text::npos;
}

bool IsKatakana(char32_t c) { return c >= U'\u30A0' && c <= U'\u30FF'; }

// Whether a line may break between `before` and `after`, neither of them a space. A run of
// katakana is one word (オプション), kept whole.
bool MayBreakBetween(char32_t before, char32_t after) {
  if (OpensAPhrase(before) || ClosesAPhrase(after)) return false;
  if (IsKatakana(before) && IsKatakana(after)) return false;
  return Columns(std::u32string_view(&before, 1)) == 2 ||
         Columns(std::u32string_view(&after, 1)) == 2;
}

bool IsNumber(const Text& text) { return text.find_first_not_of(U"0123456789") == Text::npos; }

// A piece that no line breaks inside, and whether a space stood before it.
struct Piece {
  Text text;
  bool afterSpace;
};

std::vector<Piece> Pieces(const Text& text) {
  std::vector<Piece> pieces;
  bool space = false;
  for (char32_t c : text) {
    if (c == U' ') {
      space = true;
      continue;
    }
    if (!pieces.empty() && space && IsNumber(pieces.back().text)) {
      // A number stays with the word after it (1 s, 60 秒, 128 + N).
      pieces.back().text += Text(U" ") + c;
    } else if (pieces.empty() || space || MayBreakBetween(pieces.back().text.back(), c)) {
      pieces.push_back({Text(1, c), space && !pieces.empty()});
    } else {
      pieces.back().text += c;
    }
    space = false;
  }
  return pieces;
}

}  // namespace

std::vector<Text> WrappedLines(const Text& text, std::size_t width) {
  if (const std::size_t end = text.find(U'\n'); end != Text::npos) {
    std::vector<Text> lines = WrappedLines(text.substr(0, end), width);
    for (Text& line : WrappedLines(text.substr(end + 1), width)) lines.push_back(std::move(line));
    return lines;
  }
  std::vector<Text> lines(1);
  for (const Piece& piece : Pieces(text)) {
    Text& line = lines.back();
    const Text joined =
        line.empty() ? piece.text : line + (piece.afterSpace ? U" " : U"") + piece.text;
    if (Columns(joined) <= width) {
      line = joined;
      continue;
    }
    if (!line.empty()) lines.emplace_back();
    // A piece wider than a line is cut where the line is full.
    for (char32_t c : piece.text) {
      if (Columns(lines.back() + c) > width && !lines.back().empty()) lines.emplace_back();
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace zumie
