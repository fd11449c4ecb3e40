/*
 * Decodes byte strings as pages and checks which character set was chosen, what decided it, how
 * many invalid sequences were met and what text came out. Label lookup is tested by itself first.
 * A table then writes one month's page in different sets under agreeing, conflicting or missing
 * declarations and compares each result with the page's undeclared EUC-JP form. The last tests
 * cover characters that only the UTF-8 path keeps and the replacement of broken codes.
 */
#include "retrieval/page_charset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/charset.h"
#include "retrieval/page_decoder.h"
#include "tests/support/collected_text.h"

namespace zumie {
namespace {

// The page of these bytes under this Content-Type, in pieces of 1000 bytes.
testing::DecodedPage Decoded(const std::string& contentType, const std::string& bytes) {
  // With this size the 1100 spaces of one case below fill the first piece, so the meta behind them
  // arrives in the second. The short pages come in one piece.
  return testing::DecodePage(contentType, bytes, 1000);
}

// Converts expected text to the UTF-16 that a decoded page holds, splitting each character from
// U+10000 up into a surrogate pair. U+1F600 leaves 0xF600 after the subtraction; its upper bits
// 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
std::u16string Utf16(const Text& text) {
  std::u16string units;
  for (const char32_t c : text) {
    if (c >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  return units;
}

// Labels match regardless of case and of surrounding spaces, but only as a whole: "utf-8x" is not
// taken for UTF-8. A real label of some other set, such as "latin1", also gives no value.
TEST(CharsetLabelTest, TakesTheStandardsLabelsOfTheThreeSets) {
  EXPECT_EQ(CharsetOfLabel(" Windows-31J "), PageCharset::ShiftJis);
  EXPECT_EQ(CharsetOfLabel("x-sjis"), PageCharset::ShiftJis);
  EXPECT_EQ(CharsetOfLabel("CP932"), PageCharset::ShiftJis);
  EXPECT_EQ(CharsetOfLabel("x-euc-jp"), PageCharset::EucJp);
  EXPECT_EQ(CharsetOfLabel("unicode-1-1-utf-8"), PageCharset::Utf8);
  EXPECT_EQ(CharsetOfLabel("latin1"), std::nullopt);
  EXPECT_EQ(CharsetOfLabel("utf-8x"), std::nullopt);
  // The parameter's name may be in any case, with spaces around the equals sign and quotes around
  // the value.
  EXPECT_EQ(CharsetOfContentType("text/html; Charset = \"Shift_JIS\""), PageCharset::ShiftJis);
  EXPECT_EQ(CharsetOfContentType("text/html"), std::nullopt);
}

// A month's page of names that each set can hold, with line ends.
const Text kPage =
    U"<h2>2005/12/03</h2>\r\n<LI>たろう 2005/12/03 21:15<BR>やあ\r\n<LI>ﾐｹ 2005/12/03 21:40"
    U"<BR>①\r<LI>ＡＢＣ 2005/12/03 22:00<BR>どうも\n</ul>\r\n";

std::string Head(const char* meta) { return std::string("<html><head>") + meta + "</head>"; }

// Holds one page with its declarations and the expected outcome. The source is expected separately
// because the header and a meta can name the same set, and the set alone would not show which one
// decided.
struct SourceCase {
  const char* name;
  std::string contentType;
  std::string bytes;
  PageCharset charset;
  CharsetSource source;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

std::string Euc(const Text& text) { return EncodeText(text, Charset::EucJpMs); }
std::string Sjis(const Text& text) { return EncodeText(text, Charset::Cp932); }

class PageCharsetSourceTest : public ::testing::TestWithParam<SourceCase> {};

// Whatever set and source, the page reads as the same text as its EUC-JP form does.
TEST_P(PageCharsetSourceTest, FindsTheSetInTheStandardsOrderAndReadsTheSameText) {
  const SourceCase& c = GetParam();
  const testing::DecodedPage page = Decoded(c.contentType, c.bytes);
  EXPECT_EQ(page.reading.charset, c.charset);
  EXPECT_EQ(page.reading.source, c.source);
  // A page read in the wrong set could still yield some text; the zero shows that each byte
  // sequence was a valid code in the chosen set.
  EXPECT_EQ(page.reading.invalidSequences, 0u);
  // The head holds no line end: the lines are the month's.
  const testing::DecodedPage reference = Decoded("text/html", Euc(kPage));
  // Only the end is compared, because a head or leading spaces may stand before the month's text.
  EXPECT_TRUE(page.text.ends_with(reference.text));
  // The month's page counts as 4 lines: three end with CR LF and one with a lone CR, while the
  // lone LF ends none.
  EXPECT_EQ(page.lines, reference.lines);
}

const std::string kUtf8Bom = "\xEF\xBB\xBF";
// Names EUC-JP in cases where a stronger source says otherwise, so that reading the meta first
// would give a different set.
const std::string kEucMeta =
    Head("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">");

// The cases follow the order of precedence: byte order mark, header, meta, sniffing, default.
// Where declarations conflict, the bytes are written in the set that should win, so a wrong choice
// also spoils the text. A header naming an unsupported set does not end the search; the meta is
// still consulted.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageCharsetSourceTest,
    ::testing::Values(
        SourceCase{"ByteOrderMarkBeforeAll", "text/html; charset=EUC-JP",
                   kUtf8Bom + kEucMeta + ToUtf8(kPage), PageCharset::Utf8,
                   CharsetSource::ByteOrderMark},
        SourceCase{"HeaderBeforeMeta", "text/html; charset=windows-31j", kEucMeta + Sjis(kPage),
                   PageCharset::ShiftJis, CharsetSource::Header},
        SourceCase{"HeaderUtf8", "text/html;charset=utf-8", ToUtf8(kPage), PageCharset::Utf8,
                   CharsetSource::Header},
        SourceCase{"HeaderOfAnotherSetIsPassedOver", "text/html; charset=iso-8859-1",
                   kEucMeta + Euc(kPage), PageCharset::EucJp, CharsetSource::Meta},
        SourceCase{"MetaCharset", "text/html", Head("<meta charset=\"Shift_JIS\">") + Sjis(kPage),
                   PageCharset::ShiftJis, CharsetSource::Meta},
        SourceCase{"MetaHttpEquiv", "text/html",
                   Head("<META HTTP-EQUIV='content-type' CONTENT='text/html; charset=x-sjis'>") +
                       Sjis(kPage),
                   PageCharset::ShiftJis, CharsetSource::Meta},
        SourceCase{"MetaInACommentIsPassedOver", "text/html",
                   Head("<!-- <meta charset=\"utf-8\"> -->") + Euc(kPage), PageCharset::EucJp,
                   CharsetSource::Default},
        SourceCase{"MetaPastTheFirst1024BytesIsPassedOver", "",
                   std::string(1100, ' ') + Head("<meta charset=\"Shift_JIS\">") + Euc(kPage),
                   PageCharset::EucJp, CharsetSource::Default},
        SourceCase{"UndeclaredUtf8IsSniffed", "text/html", ToUtf8(kPage), PageCharset::Utf8,
                   CharsetSource::Sniffed},
        SourceCase{"UndeclaredEucJpIsTheDefault", "text/html", Euc(kPage), PageCharset::EucJp,
                   CharsetSource::Default}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageCharsetTest, Utf8KeepsEveryCharacterEmojiIncluded) {
  // Neither the emoji nor 丂 exists in CP932, so a detour through that set would lose them. The two
  // emoji share their first surrogate and differ only in the second, so the names stay distinct
  // only if both units survive.
  const Text names = U"<LI>あ😀 2005/12/03<LI>あ😃 2005/12/03<LI>丂 ~\\";
  const testing::DecodedPage page = Decoded("text/html; charset=UTF-8", ToUtf8(names));
  EXPECT_EQ(page.text, Utf16(names));
}

TEST(PageCharsetTest, InvalidSequencesAreCountedInEachSet) {
  const testing::DecodedPage euc = Decoded("text/html", "<p>\xA4\xBF\xFF\xA4</p>" + Euc(kPage));
  // The two are \xFF, which is no code, and the last \xA4, a lead byte followed by "<" instead of
  // its second byte.
  EXPECT_EQ(euc.reading.invalidSequences, 2u);
  EXPECT_TRUE(euc.text.starts_with(u"<p>た?"));
  const testing::DecodedPage sjis =
      Decoded("text/html; charset=Shift_JIS", "<p>\x82\xBD\xA0\x82</p>");
  // \xA0 is no code by itself, and the final \x82 is a lead byte that "<" cannot complete. The "<"
  // is kept as a character of its own.
  EXPECT_EQ(sjis.reading.invalidSequences, 2u);
  EXPECT_EQ(sjis.text,
            u"<p>た?"
            u"?</p>");
  const testing::DecodedPage utf8 =
      Decoded("text/html; charset=UTF-8", "<p>\xE3\x81\x9F\xE3\x81z\xC0</p>");
  // \xE3\x81 breaks off before "z" and counts once, not once per byte; \xC0 can never begin a
  // UTF-8 code. Here the replacement is U+FFFD, where the two Japanese sets give "?".
  EXPECT_EQ(utf8.reading.invalidSequences, 2u);
  EXPECT_EQ(utf8.text, u"<p>た\uFFFDz\uFFFD</p>");
}

}  // namespace
}  // namespace zumie
