#include "retrieval/read_whole_file.h"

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

Text ReadWholeFile(const std::filesystem::path& path, TickClock& clock, WindowInterface& window) {
  const Text content = DecodeBytes(ReadBytes(path), "CP932");
  Text result;
  result.reserve(content.size());
  std::size_t lineStart = 0;
  while (lineStart < content.size()) {
    // A line ends at CR LF or at a lone CR; a lone LF is an ordinary character.
    const std::size_t cr = content.find(U'\r', lineStart);
    const std::size_t lineEnd = cr == Text::npos ? content.size() : cr;
    result.append(content, lineStart, lineEnd - lineStart);
    lineStart = lineEnd;
    if (cr != Text::npos) {
      lineStart += (cr + 1 < content.size() && content[cr + 1] == U'\n') ? 2 : 1;
    }
    Pause(1, clock, window);
  }
  return result;
}

}  // namespace zumie
