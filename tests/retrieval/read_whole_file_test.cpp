#include "retrieval/read_whole_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/fake_window.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

using testing::FakeWindow;
using testing::ScopedTempDir;
using testing::WriteBytes;

// With time that passes only by sleeping, each Pause(1) takes two rounds of pending events.
constexpr int kRoundsPerPause = 2;

struct LineCase {
  const char* name;
  std::string bytes;
  std::u16string text;
  int lines;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ReadWholeFileLinesTest : public ::testing::TestWithParam<LineCase> {
 protected:
  ScopedTempDir folder_;
  FakeWindow window_;
  InstantTickClock clock_;
};

TEST_P(ReadWholeFileLinesTest, DropsLineEndsAndPausesAfterEveryLine) {
  const auto path = folder_.Path() / "page.htm";
  WriteBytes(path, GetParam().bytes);
  const std::u16string text = ReadWholeFile(path, clock_, window_);
  EXPECT_EQ(text, GetParam().text);
  EXPECT_EQ(window_.pendingEventRounds, GetParam().lines * kRoundsPerPause);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWholeFileLinesTest,
    ::testing::Values(
        // CR LF and the lone CR end lines, the lone LF stays, the last line needs no end.
        LineCase{"NineCharacters", "ab\r\ncd\ref\ngh", u"abcdef\ngh", 3},
        LineCase{"EndsWithCrLf", "ab\r\ncd\r\n", u"abcd", 2},
        LineCase{"EndsWithLoneCr", "ab\r", u"ab", 1},
        LineCase{"EmptyLinesAddNothing", "a\r\n\r\n\rb", u"ab", 4},
        LineCase{"CrBeforeCrLf", "a\r\r\nb", u"ab", 3},
        LineCase{"OnlyLoneLfs", "a\nb\n", u"a\nb\n", 1},
        LineCase{"LfBeforeCr", "a\n\rb", u"a\nb", 2}, LineCase{"EmptyFile", "", u"", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadWholeFileTest, DecodesShiftJisNamesHalfWidthKatakanaAndCircledDigits) {
  ScopedTempDir folder;
  // "<LI>たろう 2005/12/03", CR LF, "<LI>ﾐｹ ①ＡＢＣ" in CP932.
  WriteBytes(folder.Path() / "page.htm",
             "<LI>\x82\xBD\x82\xEB\x82\xA4 2005/12/03\r\n<LI>\xD0\xB9 \x87\x40\x82\x60\x82\x61\x82"
             "\x62");
  FakeWindow window;
  InstantTickClock clock;
  EXPECT_EQ(ReadWholeFile(folder.Path() / "page.htm", clock, window),
            u"<LI>たろう 2005/12/03<LI>ﾐｹ ①ＡＢＣ");
}

TEST(ReadWholeFileTest, BytesWithoutShiftJisMeaningDoNotStopReading) {
  ScopedTempDir folder;
  // A lead byte cut off by the line end, then a byte that opens nothing.
  WriteBytes(folder.Path() / "page.htm", "a\x82\r\nb\xFFz");
  FakeWindow window;
  InstantTickClock clock;
  EXPECT_EQ(ReadWholeFile(folder.Path() / "page.htm", clock, window), u"a\uFFFDb\uFFFDz");
}

TEST(ReadWholeFileTest, UnreadablePathGivesEmptyTextWithoutPause) {
  ScopedTempDir folder;
  FakeWindow window;
  InstantTickClock clock;
  EXPECT_EQ(ReadWholeFile(folder.Path() / "missing.htm", clock, window), u"");
  EXPECT_EQ(ReadWholeFile(folder.Path(), clock, window), u"");
  EXPECT_EQ(window.pendingEventRounds, 0);
}

// The file is decoded a chunk at a time. Repeating "あ" CR CR LF from each of five shifts puts
// every cut between two of its bytes at a chunk boundary, whatever the chunk size: inside the
// 2-byte character, before the lone CR, between the CRs, inside CR LF and after it.
TEST(ReadWholeFileTest, ChunkBoundariesFallingInsideCharactersAndLineEndsChangeNothing) {
  constexpr int kUnits = 60000;
  std::string unit = "\x82\xA0\r\r\n";
  for (std::size_t shift = 0; shift < unit.size(); ++shift) {
    std::string bytes(shift, 'a');
    for (int i = 0; i < kUnits; ++i) bytes += unit;
    ScopedTempDir folder;
    WriteBytes(folder.Path() / "page.htm", bytes);
    FakeWindow window;
    InstantTickClock clock;
    const std::u16string text = ReadWholeFile(folder.Path() / "page.htm", clock, window);
    EXPECT_EQ(text, std::u16string(shift, u'a') + std::u16string(kUnits, u'あ')) << shift;
    EXPECT_EQ(window.pendingEventRounds, 2 * kUnits * kRoundsPerPause) << shift;
  }
}

TEST(ReadWholeFileTest, ClosingTheWindowDuringAPauseEndsTheRead) {
  ScopedTempDir folder;
  WriteBytes(folder.Path() / "page.htm", "a\r\nb\r\nc\r\n");
  FakeWindow window;
  window.onPendingEvents = [&] {
    if (window.pendingEventRounds == 3) throw ShutdownRequested{};
  };
  InstantTickClock clock;
  EXPECT_THROW(ReadWholeFile(folder.Path() / "page.htm", clock, window), ShutdownRequested);
  EXPECT_EQ(window.pendingEventRounds, 3);
}

}  // namespace
}  // namespace zumie
