/*
 * Converts between character sets with the C library's iconv. The three free functions each open a
 * converter and hand it to ConvertAll, which steps through the input, grows the output and calls
 * the function's onError where iconv stops at input it cannot convert. The handlers differ in what
 * they skip for each replacement: one byte when decoding, one char32_t when encoding, and a whole
 * character or a single byte in IconvConvertBytes.
 */
#include "platform/iconv_charset.h"

#include <cerrno>
#include <stdexcept>
#include <string>

namespace zumie {
namespace {

// iconv's own wide form: one wchar_t per character, which holds a char32_t here.
static_assert(sizeof(wchar_t) == sizeof(char32_t), "wchar_t must hold UTF-32");
constexpr const char* kWide = "WCHAR_T";

// Runs a whole conversion into out, growing it as needed. onError is called at each input
// position that cannot be converted, with the output grown by at least 8 bytes; it consumes
// input and writes output itself.
template <typename Output, typename OnError>
void ConvertAll(IconvConverter& converter, std::string_view bytes, Output& out,
                std::size_t expected, OnError onError) {
  using Unit = typename Output::value_type;
  // expected and out.size() count output units, while used and outLeft count bytes.
  out.resize(expected + 8);
  std::size_t used = 0;
  const char* in = bytes.data();
  std::size_t inLeft = bytes.size();
  for (;;) {
    // Worked out anew in each round, as a resize may move the buffer.
    char* outPtr = reinterpret_cast<char*>(out.data()) + used;
    std::size_t outLeft = (out.size() * sizeof(Unit)) - used;
    const int error = inLeft == 0 ? 0 : converter.Step(in, inLeft, outPtr, outLeft);
    // Stateful sets such as ISO-2022-JP may need a closing escape sequence, so this runs once all
    // input is consumed, including input whose last part onError skipped.
    if (error == 0) converter.Finish(outPtr, outLeft);
    used = static_cast<std::size_t>(outPtr - reinterpret_cast<char*>(out.data()));
    if (error == 0) break;
    // Room is checked before onError because the handlers write without checking. The input at the
    // stop is not consumed, so the next round meets it again with a larger buffer.
    if (error == E2BIG || outLeft < 8) {
      out.resize(out.size() * 2 + 8);
      continue;
    }
    // EINVAL is a character cut off at the end of the input; it is replaced like an invalid one,
    // EILSEQ.
    if (error != EILSEQ && error != EINVAL) throw std::runtime_error("conversion failed");
    onError(in, inLeft, out, used);
  }
  out.resize(used / sizeof(Unit));
}

}  // namespace

IconvConverter::IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
  if (cd_ == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("character set not available: ") + from + " to " + to);
  }
}

IconvConverter::~IconvConverter() { iconv_close(cd_); }

int IconvConverter::Step(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
  auto* inPtr = const_cast<char*>(in);
  const std::size_t result = iconv(cd_, &inPtr, &inLeft, &out, &outLeft);
  in = inPtr;
  // On success iconv returns a count of irreversible conversions, so only -1 is a failure and only
  // then does errno count.
  return result == static_cast<std::size_t>(-1) ? errno : 0;
}

void IconvConverter::Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

void IconvConverter::Finish(char*& out, std::size_t& outLeft) {
  iconv(cd_, nullptr, nullptr, &out, &outLeft);
}

Text IconvDecodeBytes(std::string_view bytes, const char* charset) {
  IconvConverter converter(kWide, charset);
  Text text;
  ConvertAll(converter, bytes, text, bytes.size(),
             [](const char*& in, std::size_t& inLeft, Text& out, std::size_t& used) {
               // used is in bytes: at 8 bytes, the replacement goes to index 2.
               out[used / sizeof(char32_t)] = U'\uFFFD';
               used += sizeof(char32_t);
               ++in;
               --inLeft;
             });
  return text;
}

std::string IconvEncodeText(std::u32string_view text, const char* charset) {
  IconvConverter converter(charset, kWide);
  std::string out;
  const std::string_view bytes(reinterpret_cast<const char*>(text.data()),
                               text.size() * sizeof(char32_t));
  ConvertAll(converter, bytes, out, text.size() * 2,
             [](const char*& in, std::size_t& inLeft, std::string& result, std::size_t& used) {
               result[used++] = '?';
               in += sizeof(char32_t);
               inLeft -= sizeof(char32_t);
             });
  return out;
}

std::string IconvConvertBytes(std::string_view bytes, const char* from, const char* to) {
  IconvConverter converter(to, from);
  // Tells a character the target cannot hold (skipped whole) from bytes that are not valid.
  IconvConverter probe(kWide, from);
  std::string out;
  ConvertAll(
      converter, bytes, out, bytes.size(),
      [&probe](const char*& in, std::size_t& inLeft, std::string& result, std::size_t& used) {
        probe.Reset();
        const char* probeIn = in;
        std::size_t probeLeft = inLeft;
        char32_t one = 0;
        char* oneOut = reinterpret_cast<char*>(&one);
        std::size_t oneLeft = sizeof one;
        const int error = probe.Step(probeIn, probeLeft, oneOut, oneLeft);
        // With room for just one char32_t, the probe stops after one character: E2BIG means that
        // more input follows, 0 that this was the last. For the UTF-8 bytes E3 81 82 it consumes
        // 3, so skip is 3 and a single "?" stands for the whole character.
        const bool decodedOne = oneLeft == 0 && (error == 0 || error == E2BIG);
        const std::size_t skip = decodedOne ? inLeft - probeLeft : 1;
        result[used++] = '?';
        in += skip;
        inLeft -= skip;
      });
  return out;
}

}  // namespace zumie
