// Prints one line for every file of a corpus folder, in name order: the file's name, the hex of
// its re-encoding from EUC-JP-MS to CP932, and that decoded again, in UTF-8 with control
// characters and "\" escaped; by the charset tables, or by iconv with --iconv (Linux only). Two
// builds that print the same decode the corpus alike. A Windows build's standard output ends its
// lines in CR LF.
//
// Usage: charset_corpus_dump FOLDER [--iconv]

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/charset.h"
#include "common/text.h"
#include "fuzz/charset_reference.h"
#include "fuzz/dump_lines.h"

namespace {

namespace fs = std::filesystem;
using zumie::Charset;

constexpr char kDigits[] = "0123456789ABCDEF";

std::string Hex(std::string_view bytes) {
  std::string hex;
  for (const char byte : bytes) {
    hex += kDigits[static_cast<unsigned char>(byte) >> 4];
    hex += kDigits[static_cast<unsigned char>(byte) & 0xF];
  }
  return hex;
}

}  // namespace

int main(int argc, char** argv) {
  const bool withIconv = argc == 3 && std::string_view(argv[2]) == "--iconv";
  if (argc != 2 && !withIconv) {
    std::fprintf(stderr, "usage: %s FOLDER [--iconv]\n", argv[0]);
    return 2;
  }
  const zumie::CharsetReference* iconv = withIconv ? zumie::IconvReference() : nullptr;
  if (withIconv && iconv == nullptr) {
    std::fprintf(stderr, "%s: this build has no iconv\n", argv[0]);
    return 2;
  }
  return zumie::RunDump(argv[0], [&] {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(argv[1])) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    if (files.empty()) throw std::runtime_error(std::string("no files in ") + argv[1]);
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const std::string bytes = zumie::ReadCorpusFile(file);
      const std::string converted =
          iconv ? iconv->convert(bytes, Charset::EucJpMs, Charset::Cp932)
                : zumie::ConvertBytes(bytes, Charset::EucJpMs, Charset::Cp932);
      const zumie::Text decoded = iconv ? iconv->decode(converted, Charset::Cp932)
                                        : zumie::DecodeBytes(converted, Charset::Cp932);
      std::cout << file.filename().string() << ' ' << Hex(converted) << ' '
                << zumie::EscapedLine(decoded) << '\n';
    }
  });
}
