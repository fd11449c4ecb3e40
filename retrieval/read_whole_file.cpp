#include "retrieval/read_whole_file.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <system_error>

#include "common/charset.h"
#include "common/pause.h"

namespace zumie {
namespace {

// Bytes read from the file at a time.
constexpr std::size_t kChunkBytes = std::size_t{1} << 16;
// The longest code of a Shift_JIS character: the last byte of a chunk may begin a code that the
// next chunk ends.
constexpr std::size_t kLongestCode = 2;

// Joins a page's characters into its text by the line rule, pausing after every line. A CR LF
// may come split between two chunks, so whether the last character was a CR is kept. The
// characters of a chunk gather in a buffer and join the text at its end, in one append.
class LineJoiner {
 public:
  LineJoiner(std::u16string& text, TickClock& clock, EventPump& events)
      : text_(text), clock_(clock), events_(events), chunk_(kChunkBytes + kLongestCode, u'\0') {}

  // Adds the characters of bytes up to decodable; returns where the first one left starts.
  std::size_t AddChunk(std::string_view bytes, std::size_t decodable) {
    std::size_t at = 0;
    std::size_t used = 0;
    while (at < decodable) {
      const char32_t c = DecodeNext(bytes, at, Charset::Cp932);
      if (c == U'\r') {
        EndLine();
        afterCr_ = true;
        continue;
      }
      const bool endsCrLf = afterCr_ && c == U'\n';
      afterCr_ = false;
      if (endsCrLf) continue;
      // A decoded Shift_JIS character fits one char16_t.
      chunk_[used++] = static_cast<char16_t>(c);
      lineOpen_ = true;
    }
    text_.append(chunk_.data(), used);
    return at;
  }

  // Ends the last line, when it holds anything after the last line end.
  void Finish() {
    if (lineOpen_) EndLine();
  }

 private:
  void EndLine() {
    lineOpen_ = false;
    Pause(1, clock_, events_);
  }

  std::u16string& text_;
  TickClock& clock_;
  EventPump& events_;
  // Room for every character of one chunk: each takes at least one byte.
  std::u16string chunk_;
  bool afterCr_ = false;
  bool lineOpen_ = false;
};

}  // namespace

std::u16string ReadWholeFile(const std::filesystem::path& path, TickClock& clock,
                             EventPump& events) {
  std::u16string text;
  std::ifstream in(path, std::ios::binary);
  if (!in) return text;
  // No more characters than bytes; pages of the reserve that no character reaches stay untouched.
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
  if (!sizeError) text.reserve(static_cast<std::size_t>(size));

  LineJoiner lines(text, clock, events);
  // Bytes read and not yet decoded: a chunk, after the start of a code the last one cut off.
  std::string bytes;
  for (bool ended = false; !ended;) {
    const std::size_t kept = bytes.size();
    bytes.resize(kept + kChunkBytes);
    in.read(bytes.data() + kept, static_cast<std::streamsize>(kChunkBytes));
    bytes.resize(kept + static_cast<std::size_t>(in.gcount()));
    ended = !in;
    // Until the file ends, a code that may run on past the bytes read waits for the next chunk.
    const std::size_t decodable =
        ended ? bytes.size() : bytes.size() - std::min(bytes.size(), kLongestCode - 1);
    bytes.erase(0, lines.AddChunk(bytes, decodable));
  }
  lines.Finish();
  return text;
}

}  // namespace zumie
