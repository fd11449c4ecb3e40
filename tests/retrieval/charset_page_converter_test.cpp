/*
 * Checks that CharsetPageConverter rewrites a page from EUC-JP to Shift_JIS, either in place or
 * into another file. Small byte strings cover single conversions and bytes that cannot be
 * converted, and a sample page is converted and then read back through ReadWholeFile to see that
 * its names survive. The failure tests expect an exception when the source cannot be read or the
 * destination cannot be written. Files live in temporary folders, so the samples stay as they are.
 */
#include "retrieval/charset_page_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/charset.h"
#include "retrieval/read_whole_file.h"
#include "tests/support/fake_window.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

using testing::FakeWindow;
using testing::ReadBytes;
using testing::ScopedTempDir;
using testing::WriteBytes;

// The search moves on by one character, so overlapping matches count too. The result is signed,
// like that of std::count, with which it is compared.
std::ptrdiff_t Occurrences(const Text& text, std::u32string_view piece) {
  std::ptrdiff_t count = 0;
  for (auto at = text.find(piece); at != Text::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores,
// and must be unique. The bytes come from string literals, so a case with a zero byte would be cut
// off there.
struct ConversionCase {
  const char* name;
  std::string eucJp;
  std::string shiftJis;
};

// Without this a failing test would be labelled with a dump of the case's bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class CharsetPageConverterTest : public ::testing::TestWithParam<ConversionCase> {
 protected:
  ScopedTempDir folder_;
  CharsetPageConverter converter_;
};

TEST_P(CharsetPageConverterTest, RewritesTheFileInPlace) {
  const auto path = folder_.Path() / "page.htm";
  WriteBytes(path, GetParam().eucJp);
  // Source and destination are the same file, so this passes only if the source is read before the
  // file is emptied for writing.
  converter_.ConvertPageCharset(path, path);
  EXPECT_EQ(ReadBytes(path), GetParam().shiftJis);
}

// Two-byte characters are mapped as a pair, A4 BF to 82 BD, while half-width kana lose their 8E
// prefix, 8E D0 becoming D0. In InvalidBytes, A4 followed by "z" gives one "?" and the "z" is
// kept, since it cannot be a second byte. A lone A4 at the end also gives one "?".
INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetPageConverterTest,
    ::testing::Values(
        // たろう, ﾐｹ, ＡＢＣ and ①, with CR LF, lone CR and lone LF kept.
        ConversionCase{"JapaneseNames",
                       "<LI>\xA4\xBF\xA4\xED\xA4\xA6 \x8E\xD0\x8E\xB9\r\n\xA3\xC1\xA3\xC2\xA3\xC3"
                       "\r\xAD\xA1\n",
                       "<LI>\x82\xBD\x82\xEB\x82\xA4 \xD0\xB9\r\n\x82\x60\x82\x61\x82\x62\r\x87\x40"
                       "\n"},
        // 丂 from JIS X 0212 has no Shift_JIS form.
        ConversionCase{"NoShiftJisForm", "a\x8F\xB0\xA1z", "a?z"},
        // Bytes that are no EUC-JP stop nothing: each becomes "?".
        ConversionCase{"InvalidBytes", "a\xFF\xA4z\xA4\xA2", "a??z\x82\xA0"},
        ConversionCase{"CutOffAtEnd", "\xA4\xA2\xA4", "\x82\xA0?"},
        ConversionCase{"EmptyFile", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CharsetPageConverterFileTest, WritesAnotherDestinationAndLeavesTheSource) {
  ScopedTempDir folder;
  WriteBytes(folder.Path() / "in.htm", "\xA4\xA2");
  // The earlier content is longer than the two bytes written, so remains of it would show if the
  // file were not cut.
  WriteBytes(folder.Path() / "out.htm", "a longer earlier content");
  CharsetPageConverter converter;
  converter.ConvertPageCharset(folder.Path() / "in.htm", folder.Path() / "out.htm");
  EXPECT_EQ(ReadBytes(folder.Path() / "out.htm"), "\x82\xA0");
  EXPECT_EQ(ReadBytes(folder.Path() / "in.htm"), "\xA4\xA2");
}

TEST(CharsetPageConverterFileTest, SamplePageReadsBackWithItsNames) {
  ScopedTempDir folder;
  const auto path = folder.Path() / "page.htm";
  // The conversion is in place, so it works on a copy of the sample.
  std::filesystem::copy_file(std::filesystem::path(ZUMIE_SAMPLES_DIR) / "zumie200512.html", path);
  CharsetPageConverter converter;
  converter.ConvertPageCharset(path, path);
  FakeWindow window;
  InstantTickClock clock;
  const auto read = ReadWholeFile(path, clock, window);
  const Text text(read.begin(), read.end());
  for (const Text& line :
       {Text(U"<ul><Font Color=\"#975580\" SIZE=\"1\"><LI>たろう 2005/12/03 21:15"),
        Text(U"<LI>ﾐｹ 2005/12/03 21:40<BR>ﾐｹもこたつで丸くなっています。"),
        Text(U"<LI>ＡＢＣ 2005/12/10 20:00"), Text(U"<LI>まる こ 2005/12/11"),
        Text(U"<LI>ゆき① 2005/12/24 19:00<BR>①番乗り！"),
        Text(U"[返信]</a><LI>山田花子 2005/12/04")}) {
    EXPECT_NE(text.find(line), Text::npos) << ToUtf8(line);
  }
  // The text read back has no line breaks, although the conversion itself keeps them.
  EXPECT_EQ(text.find(U'\r'), Text::npos);
  EXPECT_EQ(text.find(U'\n'), Text::npos);
  // The page's only question marks are those of its links; nothing turned into one.
  EXPECT_EQ(std::count(text.begin(), text.end(), U'?'), Occurrences(text, U"zumie.cgi?"));
  EXPECT_EQ(text.find(U'\uFFFD'), Text::npos);
}

TEST(CharsetPageConverterFileTest, UnreadableSourceThrowsAndWritesNothing) {
  ScopedTempDir folder;
  CharsetPageConverter converter;
  EXPECT_THROW(
      converter.ConvertPageCharset(folder.Path() / "missing.htm", folder.Path() / "out.htm"),
      std::runtime_error);
  // A failed read must not leave an empty destination behind.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out.htm"));
}

TEST(CharsetPageConverterFileTest, UnwritableDestinationThrows) {
  ScopedTempDir folder;
  WriteBytes(folder.Path() / "in.htm", "a");
  CharsetPageConverter converter;
  // The folder "no" does not exist, so the destination cannot be opened.
  EXPECT_THROW(
      converter.ConvertPageCharset(folder.Path() / "in.htm", folder.Path() / "no" / "out.htm"),
      std::runtime_error);
  // On Linux /dev/full opens normally but refuses the data with "no space left", so the failure
  // comes while writing or flushing and must be noticed there.
  EXPECT_THROW(converter.ConvertPageCharset(folder.Path() / "in.htm", "/dev/full"),
               std::runtime_error);
}

}  // namespace
}  // namespace zumie
