/*
 * Checks how a fetched page's character set is chosen and how its bytes then become text. Most
 * tests build a page in one encoding, run it through the decoder, and look at both the text and
 * the reading: the set, the source that decided it, the count of invalid sequences and the
 * declared labels that were not read. The order under test is byte order mark, Content-Type
 * header, a meta within the first 1024 bytes, UTF-8 recognised from the bytes, and last EUC-JP as
 * the default. The remaining tests call the label helpers directly.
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

using testing::Utf16;
using testing::Utf16Bytes;

// The page of these bytes under this Content-Type, in pieces of 1000 bytes.
testing::DecodedPage Decoded(const std::string& contentType, const std::string& bytes) {
  // A piece is shorter than the 1024 bytes searched for a meta, so a meta near that limit reaches
  // the decoder in a later piece than the page's start.
  return testing::DecodePage(contentType, bytes, 1000);
}

// Case and surrounding spaces do not matter, but the whole label must match: "utf-8x" is not taken
// for "utf-8". A Content-Type gives three outcomes: a label with its set, a label as written with
// no set (iso-8859-2), and nothing when no charset is declared.
TEST(CharsetLabelTest, TakesTheStandardsLabelsOfTheThreeSets) {
  EXPECT_EQ(CharsetOfLabel(" Windows-31J "), PageCharset::ShiftJis);
  EXPECT_EQ(CharsetOfLabel("x-sjis"), PageCharset::ShiftJis);
  EXPECT_EQ(CharsetOfLabel("CP932"), PageCharset::ShiftJis);
  EXPECT_EQ(CharsetOfLabel("x-euc-jp"), PageCharset::EucJp);
  EXPECT_EQ(CharsetOfLabel("unicode-1-1-utf-8"), PageCharset::Utf8);
  EXPECT_EQ(CharsetOfLabel("latin1"), std::nullopt);
  EXPECT_EQ(CharsetOfLabel("utf-8x"), std::nullopt);
  const auto sjis = DeclaredInContentType("text/html; Charset = \"Shift_JIS\"");
  ASSERT_TRUE(sjis.has_value());
  EXPECT_EQ(sjis->label, "Shift_JIS");
  EXPECT_EQ(sjis->charset, PageCharset::ShiftJis);
  const auto other = DeclaredInContentType("text/html; charset=iso-8859-2");
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(other->label, "iso-8859-2");
  EXPECT_EQ(other->charset, std::nullopt);
  EXPECT_EQ(DeclaredInContentType("text/html"), std::nullopt);
}

// A month's page of names that each set can hold, with line ends.
const Text kPage =
    U"<h2>2005/12/03</h2>\r\n<LI>たろう 2005/12/03 21:15<BR>やあ\r\n<LI>ﾐｹ 2005/12/03 21:40"
    U"<BR>①\r<LI>ＡＢＣ 2005/12/03 22:00<BR>どうも\n</ul>\r\n";

// The markup is plain ASCII, so it can be put before a page in UTF-8, EUC-JP or CP932 without
// being encoded itself, but not before one in UTF-16.
std::string Head(const char* meta) { return std::string("<html><head>") + meta + "</head>"; }

struct SourceCase {
  // Also becomes the name of the generated test, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  std::string contentType;
  std::string bytes;
  PageCharset charset;
  CharsetSource source;
};

// GoogleTest finds this by argument type and prints the case's name on a failure in place of a
// dump of the struct's bytes.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

// The Microsoft variants of both sets are needed, because kPage holds "①", which plain JIS X 0208
// lacks.
std::string Euc(const Text& text) { return EncodeText(text, Charset::EucJpMs); }
std::string Sjis(const Text& text) { return EncodeText(text, Charset::Cp932); }

class PageCharsetSourceTest : public ::testing::TestWithParam<SourceCase> {};

// Whatever set and source, the page reads as the same text as its EUC-JP form does.
TEST_P(PageCharsetSourceTest, FindsTheSetInTheStandardsOrderAndReadsTheSameText) {
  const SourceCase& c = GetParam();
  const testing::DecodedPage page = Decoded(c.contentType, c.bytes);
  EXPECT_EQ(page.reading.charset, c.charset);
  // The set alone would not tell the cases apart: EUC-JP can come from a meta or from the default.
  EXPECT_EQ(page.reading.source, c.source);
  EXPECT_EQ(page.reading.invalidSequences, 0u);
  // The head holds no line end: the lines are the month's.
  const testing::DecodedPage reference = Decoded("text/html", Euc(kPage));
  // Only the end is compared, since a case may put a head or padding before the month's page,
  // which the reference lacks.
  EXPECT_TRUE(page.text.ends_with(reference.text));
  // For kPage that is four lines: three ends by CR LF and one by a lone CR, while the lone LF
  // after "どうも" ends none.
  EXPECT_EQ(page.lines, reference.lines);
}

const std::string kUtf8Bom = "\xEF\xBB\xBF";
// Kept as UTF-32 so that it can be written both as bytes (kEucMeta) and as UTF-16. It names EUC-JP
// even in pages of other sets, to show that a stronger source wins over it.
constexpr char32_t kEucMetaText[] =
    U"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\"></head>";
const std::string kEucMeta = ToUtf8(kEucMetaText);
// 26 bytes long: after 998 spaces its ">" is byte 1024, after 999 it is byte 1025.
const std::string kSjisMeta = "<meta charset=\"Shift_JIS\">";

// Where a stronger source should win, a weaker one names another set. Where a meta should be
// passed over, the page is in EUC-JP while the meta names another set, so obeying it would spoil
// the text as well as the reported source.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageCharsetSourceTest,
    ::testing::Values(
        SourceCase{"ByteOrderMarkBeforeAll", "text/html; charset=EUC-JP",
                   kUtf8Bom + kEucMeta + ToUtf8(kPage), PageCharset::Utf8,
                   CharsetSource::ByteOrderMark},
        SourceCase{"Utf16LeByteOrderMark", "text/html; charset=EUC-JP",
                   "\xFF\xFE" + Utf16Bytes(Utf16(Text(kEucMetaText) + kPage)), PageCharset::Utf16Le,
                   CharsetSource::ByteOrderMark},
        SourceCase{"Utf16BeByteOrderMark", "text/html", "\xFE\xFF" + Utf16Bytes(Utf16(kPage), true),
                   PageCharset::Utf16Be, CharsetSource::ByteOrderMark},
        SourceCase{"HeaderUtf16", "text/html; charset=utf-16", Utf16Bytes(Utf16(kPage)),
                   PageCharset::Utf16Le, CharsetSource::Header},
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
        SourceCase{"ContentWithoutHttpEquivIsPassedOver", "text/html",
                   Head("<meta content=\"text/html; charset=Shift_JIS\">") + Euc(kPage),
                   PageCharset::EucJp, CharsetSource::Default},
        SourceCase{"MetaPastTheFirst1024BytesIsPassedOver", "",
                   std::string(1100, ' ') + Head("<meta charset=\"Shift_JIS\">") + Euc(kPage),
                   PageCharset::EucJp, CharsetSource::Default},
        // The meta's ">" as the 1024th byte, and as the 1025th.
        SourceCase{"MetaEndingAtThe1024thByte", "",
                   std::string(1024 - kSjisMeta.size(), ' ') + kSjisMeta + Sjis(kPage),
                   PageCharset::ShiftJis, CharsetSource::Meta},
        SourceCase{"MetaEndingPastThe1024thByteIsPassedOver", "",
                   std::string(1025 - kSjisMeta.size(), ' ') + kSjisMeta + Euc(kPage),
                   PageCharset::EucJp, CharsetSource::Default},
        SourceCase{"UndeclaredUtf8IsSniffed", "text/html", ToUtf8(kPage), PageCharset::Utf8,
                   CharsetSource::Sniffed},
        SourceCase{"UndeclaredEucJpIsTheDefault", "text/html", Euc(kPage), PageCharset::EucJp,
                   CharsetSource::Default}),
    [](const auto& info) { return std::string(info.param.name); });

// CP932 can hold neither the emoji nor "丂", so equal text shows that UTF-8 pages are not narrowed
// to it. The two emoji differ only in their second UTF-16 unit, and the names must stay distinct.
TEST(PageCharsetTest, Utf8KeepsEveryCharacterEmojiIncluded) {
  const Text names = U"<LI>あ😀 2005/12/03<LI>あ😃 2005/12/03<LI>丂 ~\\";
  const testing::DecodedPage page = Decoded("text/html; charset=UTF-8", ToUtf8(names));
  EXPECT_EQ(page.text, Utf16(names));
}

TEST(PageCharsetTest, InvalidSequencesAreCountedInEachSet) {
  // A4 BF is "た". FF is no code, and the A4 before "<" has no second byte, which makes two errors;
  // the page appended after them adds none.
  const testing::DecodedPage euc = Decoded("text/html", "<p>\xA4\xBF\xFF\xA4</p>" + Euc(kPage));
  EXPECT_EQ(euc.reading.invalidSequences, 2u);
  EXPECT_TRUE(euc.text.starts_with(u"<p>た?"));
  const testing::DecodedPage sjis =
      Decoded("text/html; charset=Shift_JIS", "<p>\x82\xBD\xA0\x82</p>");
  // 82 BD is "た", A0 is no code, and 82 cannot pair with "<", which is kept as a character of its
  // own.
  EXPECT_EQ(sjis.reading.invalidSequences, 2u);
  EXPECT_EQ(sjis.text,
            u"<p>た?"
            u"?</p>");
  // E3 81 cut short by "z" is one error for both bytes, and C0 is another. UTF-8 errors read as
  // U+FFFD, where the Japanese sets give "?".
  const testing::DecodedPage utf8 =
      Decoded("text/html; charset=UTF-8", "<p>\xE3\x81\x9F\xE3\x81z\xC0</p>");
  EXPECT_EQ(utf8.reading.invalidSequences, 2u);
  EXPECT_EQ(utf8.text, u"<p>た\uFFFDz\uFFFD</p>");
}

// UTF-8's encoded surrogates are no characters: each byte is one error.
TEST(PageCharsetTest, Utf8SurrogatesAreRefused) {
  const testing::DecodedPage page = Decoded("text/html; charset=UTF-8", "<p>\xED\xA0\x80z</p>");
  EXPECT_EQ(page.reading.invalidSequences, 3u);
  EXPECT_EQ(page.text, u"<p>\uFFFD\uFFFD\uFFFDz</p>");
  // ED A0 80 would be U+D800, the first surrogate; ED 9F BF is U+D7FF, the last character before
  // them.
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80", true));
  EXPECT_TRUE(IsValidUtf8("\xED\x9F\xBF", true));
}

// UTF-16 by the Encoding Standard's decoder: a surrogate without its other half, or a last byte
// alone, is one U+FFFD; a unit after a lead surrogate that is no trail is read afresh.
TEST(PageCharsetTest, Utf16LoneSurrogatesAndAnOddByteBecomeReplacements) {
  // D800 before "a" and DC00 alone are one error each. DBFF is a third, and the D83D after it
  // still pairs with DE00. The odd byte "z" appended below is the fourth.
  const std::u16string units = {u'<',   0xD800, u'a',   0xDC00, 0xD83D,
                                0xDE00, 0xDBFF, 0xD83D, 0xDE00, u'>'};
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    const testing::DecodedPage page =
        Decoded(bigEndian ? "text/html; charset=utf-16be" : "text/html; charset=utf-16le",
                Utf16Bytes(units, bigEndian) + "z");
    EXPECT_EQ(page.text, u"<\uFFFDa\uFFFD\U0001F600\uFFFD\U0001F600>\uFFFD");
    EXPECT_EQ(page.reading.invalidSequences, 4u);
  }
  // A lead surrogate and the one byte after it that the end cut off are one error together.
  EXPECT_EQ(Decoded("text/html; charset=utf-16le", Utf16Bytes(u"a\xD83D") + "z").text, u"a\uFFFD");
}

// A page that is valid EUC-JP is read as EUC-JP, although its bytes are valid UTF-8 too.
TEST(PageCharsetTest, APageValidInEucJpIsNotSniffedAsUtf8) {
  // In EUC-JP these characters start with C2 or C3 and go on with a byte from 80 to BF, the form
  // of a two-byte UTF-8 code: "多" is C2 BF, which UTF-8 reads as "¿".
  const Text names = U"<LI>多谷 2005/12/03<LI>辰村 2005/12/03";
  const std::string bytes = Euc(names);
  // Without this precondition the test would prove nothing, since bytes that are invalid UTF-8
  // could not be sniffed as UTF-8 anyway.
  ASSERT_TRUE(IsValidUtf8(bytes, true));
  const testing::DecodedPage page = Decoded("text/html", bytes);
  EXPECT_EQ(page.reading.charset, PageCharset::EucJp);
  EXPECT_EQ(page.reading.source, CharsetSource::Default);
  EXPECT_EQ(page.text, Utf16(names));
}

// A declared charset that names no set read here is passed over, and told, in the order looked
// at; the page is read as if it had not been declared.
TEST(PageCharsetTest, DeclaredCharsetsThatAreNotReadAreTold) {
  const testing::DecodedPage page =
      Decoded("text/html; charset=iso-8859-2", Head("<meta charset=x-user-defined>") + Euc(kPage));
  EXPECT_EQ(page.reading.charset, PageCharset::EucJp);
  EXPECT_EQ(page.reading.source, CharsetSource::Default);
  // Stops the test here if the count is wrong, as the lines below index both entries.
  ASSERT_EQ(page.reading.unread.size(), 2u);
  EXPECT_EQ(page.reading.unread[0].label, "iso-8859-2");
  EXPECT_EQ(page.reading.unread[0].source, CharsetSource::Header);
  EXPECT_EQ(page.reading.unread[1].label, "x-user-defined");
  EXPECT_EQ(page.reading.unread[1].source, CharsetSource::Meta);
  // A meta that is read leaves only the header's told; a byte order mark, nothing.
  const testing::DecodedPage meta =
      Decoded("text/html; charset=latin1", Head("<meta charset=shift_jis>") + Sjis(kPage));
  EXPECT_EQ(meta.reading.source, CharsetSource::Meta);
  ASSERT_EQ(meta.reading.unread.size(), 1u);
  EXPECT_EQ(meta.reading.unread[0].label, "latin1");
  // The mark settles the set before the header is looked at, so even an unreadable header label is
  // not reported.
  EXPECT_TRUE(
      Decoded("text/html; charset=latin1", kUtf8Bom + ToUtf8(kPage)).reading.unread.empty());
}

// Each byte outside printable ASCII becomes one "?", so the escape character loses its effect and
// the three bytes of "あ" give three. A label of 50 characters is cut to 40, with "..." added after
// them.
TEST(PageCharsetTest, ALabelIsShownAsPrintableAsciiOfBoundedLength) {
  EXPECT_EQ(ShownLabel("iso-8859-2"), "iso-8859-2");
  EXPECT_EQ(ShownLabel("a\x1B[2Jb\xE3\x81\x82"), "a?[2Jb???");
  EXPECT_EQ(ShownLabel(std::string(50, 'x')), std::string(40, 'x') + "...");
}

}  // namespace
}  // namespace zumie
