// The page decoder's one pass against iconv, which the charset tables are generated from: every
// short code of both Japanese sets, each after a run of ASCII of another length, decoded in pieces
// of every length up to two words, gives what iconv's steps give with the line rule applied.

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "platform/iconv_charset.h"
#include "tests/support/collected_text.h"

namespace zumie {
namespace {

// Every byte, every two bytes and, for EUC-JP, every three bytes after 0x8F, each after a run of
// 0 to 18 ASCII letters, so that the runs decoded a word at a time stop at every place in a word.
std::string EveryShortCode(bool withTriples) {
  constexpr std::string_view kLetters = "abcdefghijklmnopqr";
  std::string bytes;
  std::size_t run = 0;
  const auto add = [&](std::initializer_list<int> code) {
    bytes.append(kLetters.substr(0, run++ % (kLetters.size() + 1)));
    for (const int b : code) bytes += static_cast<char>(b);
  };
  for (int b = 0; b < 256; ++b) {
    add({b});
    for (int t = 0; t < 256; ++t) add({b, t});
  }
  if (withTriples) {
    for (int t = 0; t < 256; ++t) {
      for (int u = 0; u < 256; ++u) add({0x8F, t, u});
    }
  }
  return bytes;
}

// The line rule: a CR LF and a CR alone end a line and are dropped, a lone LF stays. Bytes that
// are no code (U+FFFD from iconv) read as "?", as the page decoder reads them.
std::u16string JoinedLines(const Text& text) {
  std::u16string joined;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != U'\r') {
      joined += text[i] == U'\uFFFD' ? u'?' : static_cast<char16_t>(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == U'\n') {
      ++i;
    }
  }
  return joined;
}

// EUC-JP-MS's text as the page decoder reads it back through CP932: each character re-encoded as
// CP932 and decoded again, but a character of a three-byte code (JIS X 0212) that CP932 cannot
// hold, which stays as it is.
Text ThroughCp932(const Text& eucText) {
  std::map<char32_t, char32_t> known;
  Text through;
  for (const char32_t c : eucText) {
    auto [at, added] = known.try_emplace(c, c);
    if (added && c != U'\uFFFD') {
      const std::string inCp932 = IconvEncodeText(Text(1, c), "CP932");
      const bool kept =
          inCp932 == "?" && c != U'?' && IconvEncodeText(Text(1, c), "EUC-JP-MS").size() == 3;
      if (!kept) at->second = IconvDecodeBytes(inCp932, "CP932").at(0);
    }
    through += at->second;
  }
  return through;
}

struct SetCase {
  const char* contentType;
  bool withTriples;
  // The set iconv decodes the page's bytes from, and whether the text then goes through CP932.
  const char* decodedFrom;
  bool throughCp932;
};

TEST(PageDecoderIconvTest, EveryShortCodeAmidAsciiReadsAsIconvReadsIt) {
  for (const SetCase& set : {SetCase{"text/html; charset=EUC-JP", true, "EUC-JP-MS", true},
                             SetCase{"text/html; charset=Shift_JIS", false, "CP932", false}}) {
    SCOPED_TRACE(set.contentType);
    const std::string bytes = EveryShortCode(set.withTriples);
    const std::u16string expected =
        JoinedLines(set.throughCp932 ? ThroughCp932(IconvDecodeBytes(bytes, set.decodedFrom))
                                     : IconvDecodeBytes(bytes, set.decodedFrom));
    for (std::size_t piece = 1; piece <= 17; ++piece) {
      SCOPED_TRACE(piece);
      EXPECT_TRUE(testing::DecodePage(set.contentType, bytes, piece).text == expected);
    }
    EXPECT_TRUE(testing::DecodePage(set.contentType, bytes, bytes.size()).text == expected);
  }
}

}  // namespace
}  // namespace zumie
