#include "retrieval/read_whole_file.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "common/charset.h"
#include "common/pause.h"

namespace zumie {
namespace {

// The file's bytes, or as many as could be read before an error; none when it cannot be opened.
std::string ReadBytes(const std::filesystem::path& path) {
  std::string bytes;
  std::ifstream in(path, std::ios::binary);
  if (!in) return bytes;
  char buffer[16384];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  return bytes;
}

}  // namespace

Text ReadWholeFile(const std::filesystem::path& path, TickClock& clock, EventPump& events) {
  // The lines are joined in place: each is moved down over the line ends before it.
  Text text = DecodeBytes(ReadBytes(path), "CP932");
  std::size_t joined = 0;
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    // A line ends at CR LF or at a lone CR; a lone LF is an ordinary character.
    const std::size_t cr = text.find(U'\r', lineStart);
    const std::size_t lineEnd = cr == Text::npos ? text.size() : cr;
    if (joined != lineStart) {
      std::copy(text.begin() + lineStart, text.begin() + lineEnd, text.begin() + joined);
    }
    joined += lineEnd - lineStart;
    lineStart = lineEnd;
    if (cr != Text::npos) lineStart += (cr + 1 < text.size() && text[cr + 1] == U'\n') ? 2 : 1;
    Pause(1, clock, events);
  }
  text.resize(joined);
  return text;
}

}  // namespace zumie
