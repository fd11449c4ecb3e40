#include "common/charset.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace zumie {
namespace {

constexpr const char* kWide = "UTF-32LE";

// One iconv conversion descriptor, closed when it goes out of scope.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("character set not available: ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much of [in, in + left) as it can into out; returns errno of the stop, or 0.
  int Step(const char*& in, std::size_t& left, std::string& out) {
    char buffer[16384];
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    auto* inPtr = const_cast<char*>(in);
    const std::size_t result = iconv(cd_, left == 0 ? nullptr : &inPtr, &left, &outPtr, &outLeft);
    const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
    in = inPtr;
    out.append(buffer, outPtr);
    return error;
  }

 private:
  iconv_t cd_;
};

void AppendWide(std::string& wide, char32_t c) {
  for (int shift = 0; shift < 32; shift += 8) wide += static_cast<char>((c >> shift) & 0xFF);
}

Text WideToText(const std::string& wide) {
  Text text;
  text.reserve(wide.size() / 4);
  for (std::size_t i = 0; i + 3 < wide.size(); i += 4) {
    char32_t c = 0;
    for (int k = 3; k >= 0; --k) c = (c << 8) | static_cast<unsigned char>(wide[i + k]);
    text += c;
  }
  return text;
}

}  // namespace

Text DecodeBytes(std::string_view bytes, const char* charset) {
  Converter converter(kWide, charset);
  std::string wide;
  wide.reserve(bytes.size() * 4);
  const char* in = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const int error = converter.Step(in, left, wide);
    if (error == EILSEQ || error == EINVAL) {
      AppendWide(wide, U'\uFFFD');
      ++in;
      --left;
    } else if (error != 0 && error != E2BIG) {
      throw std::runtime_error("decoding failed");
    }
  }
  converter.Step(in, left, wide);
  return WideToText(wide);
}

std::string EncodeText(std::u32string_view text, const char* charset) {
  Converter converter(charset, kWide);
  std::string wide;
  wide.reserve(text.size() * 4);
  for (char32_t c : text) AppendWide(wide, c);
  std::string out;
  out.reserve(text.size() * 2);
  const char* in = wide.data();
  std::size_t left = wide.size();
  while (left > 0) {
    const int error = converter.Step(in, left, out);
    if (error == EILSEQ || error == EINVAL) {
      out += '?';
      in += 4;
      left -= 4;
    } else if (error != 0 && error != E2BIG) {
      throw std::runtime_error("encoding failed");
    }
  }
  converter.Step(in, left, out);
  return out;
}

}  // namespace zumie
