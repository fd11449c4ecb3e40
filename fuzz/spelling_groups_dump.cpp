// Prints the groups of spellings that the platform's Unicode library finds among the texts of
// pages: every file of each folder is decoded from EUC-JP-MS (by the charset tables, alike on
// every platform), cut into texts between tags and line breaks, and those into words, and the
// distinct texts grouped by spelling key. One line a group of two or more, its texts sorted and
// escaped, the groups sorted; then the number of texts. Two builds that print the same find the
// same groups. A Windows build's standard output ends its lines in CR LF.
//
// Usage: spelling_groups_dump FOLDER...

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "aliases/unicode_folding.h"
#include "common/charset.h"
#include "common/text.h"
#include "fuzz/dump_lines.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
    return 2;
  }
  return zumie::RunDump(argv[0], [&] {
    std::set<zumie::Text> texts;
    for (int i = 1; i < argc; ++i) {
      for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
        if (!entry.is_regular_file()) continue;
        const zumie::Text page =
            zumie::DecodeBytes(zumie::ReadCorpusFile(entry.path()), zumie::Charset::EucJpMs);
        std::size_t start = 0;
        while (start < page.size()) {
          const std::size_t end = std::min(page.find_first_of(U"<>\r\n", start), page.size());
          if (end > start) {
            const zumie::Text piece = page.substr(start, end - start);
            texts.insert(piece);
            // Its words too, which are where the names stand.
            for (std::size_t word = 0; word < piece.size();) {
              const std::size_t next =
                  std::min(piece.find_first_of(U" \u3000", word), piece.size());
              if (next > word && next - word < piece.size()) {
                texts.insert(piece.substr(word, next - word));
              }
              word = next + 1;
            }
          }
          start = end + 1;
        }
      }
    }
    std::map<zumie::Text, std::vector<zumie::Text>> groups;
    for (const zumie::Text& text : texts) {
      groups[zumie::SpellingKey(text, zumie::PlatformUnicodeFolding())].push_back(text);
    }
    std::vector<std::string> lines;
    for (const auto& [key, members] : groups) {
      if (members.size() < 2) continue;
      std::string line;
      for (const zumie::Text& member : members)
        line += (line.empty() ? "" : " | ") + zumie::EscapedLine(member);
      lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) std::cout << line << '\n';
    std::cout << texts.size() << " texts\n";
  });
}
