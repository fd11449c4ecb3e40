#pragma once

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "common/text.h"

// What the corpus dumps share: a file's bytes, and a text on one line.

namespace zumie {

// The bytes of a file. Throws std::runtime_error when it cannot be opened.
inline std::string ReadCorpusFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.filename().string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A text as UTF-8 on one line: control characters as \xNN, the backslash doubled.
inline std::string EscapedLine(const Text& text) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string line;
  for (const char byte : ToUtf8(text)) {
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x20 || value == 0x7F) {
      line += std::string("\\x") + kDigits[value >> 4] + kDigits[value & 0xF];
    } else {
      line += byte == '\\' ? std::string("\\\\") : std::string(1, byte);
    }
  }
  return line;
}

// Runs a dump's body, which writes to standard output, and gives the program's exit status: 1,
// with the cause on standard error, when the body throws or the output cannot be written.
template <typename Body>
int RunDump(const char* program, Body body) {
  try {
    body();
    std::cout.flush();
    if (!std::cout) throw std::runtime_error("cannot write the standard output");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", program, error.what());
    return 1;
  }
  return 0;
}

}  // namespace zumie
