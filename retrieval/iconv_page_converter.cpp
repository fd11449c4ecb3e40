/*
 * Re-encodes a page file from EUC-JP-MS to CP932, holding the whole page in memory. A file that
 * cannot be opened or written throws std::runtime_error with its path.
 */
#include "retrieval/iconv_page_converter.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "common/charset.h"

namespace zumie {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are; text mode on Windows would alter line ends before the
  // conversion.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the page file for reading: " + path.string());
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw std::runtime_error("cannot read the page file: " + path.string());
  return bytes;
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot open the page file for writing: " + path.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a write that fails only then is caught by the check
  // below.
  out.close();
  if (!out) throw std::runtime_error("cannot write the page file: " + path.string());
}

}  // namespace

void IconvPageConverter::ConvertPageCharset(const std::filesystem::path& source,
                                            const std::filesystem::path& destination) {
  // The source is read whole before the destination is opened, so they may be one file.
  const std::string bytes = ReadAll(source);
  WriteAll(destination, ConvertBytes(bytes, "EUC-JP-MS", "CP932"));
}

}  // namespace zumie
