#include "retrieval/page_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/charset.h"
#include "retrieval/read_whole_file.h"
#include "tests/support/collected_text.h"
#include "tests/support/fake_window.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

using testing::DecodedPage;
using testing::FakeWindow;

// The page of these bytes, handed to the decoder in pieces of `piece` bytes.
DecodedPage Decoded(const std::string& bytes, std::size_t piece = 65536) {
  return testing::DecodePage("text/html", bytes, piece);
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::u16string text;
  std::size_t lines;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class PageDecoderLinesTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(PageDecoderLinesTest, DropsLineEndsAndCountsTheLines) {
  const DecodedPage page = Decoded(GetParam().bytes);
  EXPECT_EQ(page.text, GetParam().text);
  EXPECT_EQ(page.lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageDecoderLinesTest,
    ::testing::Values(
        // CR LF and the lone CR end lines, the lone LF stays, the last line needs no end.
        LineCase{"NineCharacters", "ab\r\ncd\ref\ngh", u"abcdef\ngh", 3},
        LineCase{"EndsWithCrLf", "ab\r\ncd\r\n", u"abcd", 2},
        LineCase{"EndsWithLoneCr", "ab\r", u"ab", 1},
        LineCase{"EmptyLinesAddNothing", "a\r\n\r\n\rb", u"ab", 4},
        LineCase{"CrBeforeCrLf", "a\r\r\nb", u"ab", 3},
        LineCase{"OnlyLoneLfs", "a\nb\n", u"a\nb\n", 1},
        LineCase{"LfBeforeCr", "a\n\rb", u"a\nb", 2}, LineCase{"EmptyPage", "", u"", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// EUC-JP-MS read as CP932 reads it back, with "?" for every byte that is no code; a JIS X 0212
// character that CP932 cannot hold as EUC-JP-MS reads it.
TEST(PageDecoderTest, ReadsEucJpThroughCp932) {
  // "<LI>たろう ﾐｹ ① 丂", a stray byte, "z", and a code cut off by the end.
  const std::string bytes =
      "<LI>\xA4\xBF\xA4\xED\xA4\xA6 \x8E\xD0\x8E\xB9 \xAD\xA1 \x8F\xB0\xA1\xFFz\xA4";
  EXPECT_EQ(Decoded(bytes).text, u"<LI>たろう ﾐｹ ① 丂?z?");
}

// The bytes may come in pieces of any size: codes, CR LF pairs and the marker fall across them, in
// each set.
TEST(PageDecoderTest, PiecesOfAnySizeGiveTheSamePage) {
  const Text page =
      U"<p>前置き\r\nサーバーが見つからないか、DNS エラーです。<BR>Internet Explorer\r\n"
      U"たろう 2005/12/03\r\rﾐｹ①\n";
  // Beyond the Basic Multilingual Plane, two units from four bytes.
  const Text emoji = U"ab\U0001F600cd\U0001F600\U0001F600e";
  // Declared, so that each piece is decoded and handed on as it comes.
  const struct {
    const char* type;
    std::string bytes;
  } kPages[] = {{"text/html; charset=EUC-JP", EncodeText(page, Charset::EucJpMs)},
                {"text/html; charset=UTF-8", ToUtf8(page + emoji)},
                {"text/html; charset=UTF-16LE", testing::Utf16Bytes(testing::Utf16(page + emoji))}};
  for (const auto& [type, bytes] : kPages) {
    SCOPED_TRACE(type);
    const DecodedPage whole = testing::DecodePage(type, bytes, bytes.size());
    ASSERT_TRUE(whole.serverNotFound);
    EXPECT_EQ(whole.reading.invalidSequences, 0u);
    for (std::size_t piece = 1; piece <= 9; ++piece) {
      SCOPED_TRACE(piece);
      const DecodedPage cut = testing::DecodePage(type, bytes, piece);
      EXPECT_EQ(cut.text, whole.text);
      EXPECT_EQ(cut.lines, whole.lines);
      EXPECT_TRUE(cut.serverNotFound);
    }
  }
}

// With time that passes only by sleeping, each Pause(1) takes two rounds of pending events.
constexpr int kRoundsPerPause = 2;

TEST(ReadWholeFileTest, PausesOnceAfterEveryLine) {
  FakeWindow window;
  InstantTickClock clock;
  ReadWholeFile(Decoded("ab\r\ncd\ref\ngh"), clock, window);
  EXPECT_EQ(window.pendingEventRounds, 3 * kRoundsPerPause);
}

TEST(ReadWholeFileTest, ClosingTheWindowDuringAPauseEndsTheRead) {
  FakeWindow window;
  InstantTickClock clock;
  window.onPendingEvents = [&] {
    if (window.pendingEventRounds == 3) throw ShutdownRequested{};
  };
  EXPECT_THROW(ReadWholeFile(Decoded("a\rb\rc\r"), clock, window), ShutdownRequested);
  EXPECT_EQ(window.pendingEventRounds, 3);
}

}  // namespace
}  // namespace zumie
