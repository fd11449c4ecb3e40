#include "retrieval/charset_page_converter.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "common/charset.h"

namespace zumie {
namespace {

constexpr std::size_t kReadBlockBytes = std::size_t{1} << 20;

// A file's name for a message, in UTF-8 as the messages are on every platform.
std::string NameOf(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the page file for reading: " + NameOf(path));
  // Read in large blocks into a string reserved to the file's size, not a character at a time.
  std::string bytes;
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
  if (!sizeError) bytes.reserve(static_cast<std::size_t>(size));
  std::string block(kReadBlockBytes, '\0');
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    bytes.append(block.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw std::runtime_error("cannot read the page file: " + NameOf(path));
  return bytes;
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot open the page file for writing: " + NameOf(path));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write the page file: " + NameOf(path));
}

}  // namespace

void CharsetPageConverter::ConvertPageCharset(const std::filesystem::path& source,
                                              const std::filesystem::path& destination) {
  // The source is read whole before the destination is opened, so they may be one file.
  const std::string bytes = ReadAll(source);
  WriteAll(destination, ConvertBytes(bytes, Charset::EucJpMs, Charset::Cp932));
}

}  // namespace zumie
