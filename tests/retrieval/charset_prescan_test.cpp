/*
 * Checks how a page's bytes declare their character set. A table of byte strings drives one
 * parameterised test: each row goes through PrescanForCharset, and what comes back must have the
 * row's label and charset, or be empty where the row has no label. A second test asks
 * EncodingOfLabel directly. Results have two levels in both: whether a declaration or label was
 * recognised, and whether its encoding is one that PageCharset holds.
 */
#include "retrieval/charset_prescan.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "retrieval/encoding_labels.h"

namespace zumie {
namespace {

// A row with a label but no charset expects a declaration that was found but has no PageCharset,
// as for iso-8859-2.
struct PrescanCase {
  const char* name;
  // A std::string and not a char pointer, because the UTF-16 rows hold NUL bytes. They give the
  // length 10 explicitly; built from the literal alone, the little-endian one would end after its
  // first byte.
  std::string bytes;
  // The label declared and the set it names; no label: nothing declared.
  std::optional<std::string> label;
  // Need not match the label by name: a meta tag that says utf-16le is expected to give Utf8,
  // since a page whose tag could be read byte by byte is not UTF-16.
  std::optional<PageCharset> charset;
};

// GoogleTest finds this overload through the namespace of PrescanCase and prints the row's name in
// messages. Without it the struct would be shown as a raw dump of its bytes.
void PrintTo(const PrescanCase& c, std::ostream* os) { *os << c.name; }

class CharsetPrescanTest : public ::testing::TestWithParam<PrescanCase> {};

TEST_P(CharsetPrescanTest, FindsWhatTheStandardsPrescanFinds) {
  const std::optional<CharsetDeclaration> found = PrescanForCharset(GetParam().bytes);
  ASSERT_EQ(found.has_value(), GetParam().label.has_value());
  if (!found) return;
  // The label is compared exactly, letter case included. From a meta tag it comes back in lower
  // case, so 'Shift_JIS' gives "shift_jis"; from an XML declaration it keeps the case of the page.
  EXPECT_EQ(found->label, *GetParam().label);
  // Two optionals are compared, so a row with {} demands an empty charset. "nonesuch" and
  // "iso-8859-2" look the same here; the rows with a second meta tag tell them apart, as the first
  // is passed over for it and the other is not.
  EXPECT_EQ(found->charset, GetParam().charset);
}

constexpr auto kSjis = PageCharset::ShiftJis;
const std::optional<std::string> kNothing;

// Each case after a step of the HTML standard's prescan and its "get an attribute".
INSTANTIATE_TEST_SUITE_P(
    Steps, CharsetPrescanTest,
    ::testing::Values(
        PrescanCase{"MetaCharset", "<meta charset=shift_jis>", "shift_jis", kSjis},
        PrescanCase{"QuotedAnyCase", "<META CHARSET = 'Shift_JIS' >", "shift_jis", kSjis},
        PrescanCase{"SlashAfterMeta", "<meta/charset=\"shift_jis\">", "shift_jis", kSjis},
        PrescanCase{"MetaNeedsASpaceOrSlash", "<metacharset=shift_jis>", kNothing, {}},
        // Comments, <!...>, <?...> and </ not followed by a letter run to their first ">".
        PrescanCase{"InAComment", "<!-- <meta charset=utf-8> --><meta charset=shift_jis>",
                    "shift_jis", kSjis},
        PrescanCase{"CommentEndsWithItsOwnDashes", "<!--><meta charset=shift_jis>", "shift_jis",
                    kSjis},
        PrescanCase{"InADoctype", "<!DOCTYPE html \"<meta charset=shift_jis>\">", kNothing, {}},
        PrescanCase{"InAProcessingInstruction", "<?x <meta charset=shift_jis> ?>", kNothing, {}},
        PrescanCase{"AfterASlashAndSpace", "</ <meta charset=shift_jis>>", kNothing, {}},
        // Another tag's attributes, and an end tag's, are read past whole.
        PrescanCase{
            "InAnotherTagsAttribute", "<div title=\"<meta charset=shift_jis>\">", kNothing, {}},
        PrescanCase{"EndTagAttributes", "</p charset=utf-8><meta charset=shift_jis>", "shift_jis",
                    kSjis},
        // "get an attribute": a "=" that starts a name belongs to it.
        PrescanCase{"NameStartingWithEquals", "<meta =x charset=shift_jis>", "shift_jis", kSjis},
        PrescanCase{"FirstOfTwoSameNames", "<meta charset=shift_jis charset=utf-8>", "shift_jis",
                    kSjis},
        // The need-pragma rule: content counts only beside http-equiv="Content-Type".
        PrescanCase{"ContentWithPragma",
                    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">",
                    "shift_jis", kSjis},
        PrescanCase{"PragmaAfterContent",
                    "<meta content='text/html;charset=shift_jis' http-equiv=content-type>",
                    "shift_jis", kSjis},
        PrescanCase{"ContentWithoutPragma",
                    "<meta content=\"text/html; charset=shift_jis\">",
                    kNothing,
                    {}},
        PrescanCase{"CharsetAfterContent",
                    "<meta http-equiv=content-type content=\"charset=utf-8\" charset=shift_jis>",
                    "shift_jis", kSjis},
        PrescanCase{"ContentAfterCharset",
                    "<meta charset=shift_jis http-equiv=content-type content=\"charset=utf-8\">",
                    "shift_jis", kSjis},
        // A label of no encoding is passed over; one of another encoding ends the prescan.
        PrescanCase{"UnknownLabelPassedOver", "<meta charset=nonesuch><meta charset=shift_jis>",
                    "shift_jis", kSjis},
        PrescanCase{"UnknownLabelAlone", "<meta charset=nonesuch>", "nonesuch", {}},
        PrescanCase{"UnknownLabelOfContent",
                    "<meta http-equiv=content-type content=\"charset=nonesuch\">",
                    "nonesuch",
                    {}},
        PrescanCase{"AnotherEncodingEnds",
                    "<meta charset=iso-8859-2><meta charset=shift_jis>",
                    "iso-8859-2",
                    {}},
        PrescanCase{"UserDefined", "<meta charset=x-user-defined>", "x-user-defined", {}},
        PrescanCase{"Utf16InAMetaIsUtf8", "<meta charset=utf-16le>", "utf-16le", PageCharset::Utf8},
        // A tag that the end of the bytes cuts off declares nothing.
        PrescanCase{"CutOffMeta", "<meta charset=shift_jis", kNothing, {}},
        PrescanCase{"CutOffQuote", "<meta charset=\"shift_jis", kNothing, {}},
        PrescanCase{"CutOffComment", "<!-- <meta charset=shift_jis>", kNothing, {}},
        // UTF-16 "<?x" at the start, and an XML declaration when the bytes run out.
        PrescanCase{"Utf16LeXmlDeclaration", std::string("<\0?\0x\0m\0l\0", 10), "utf-16le",
                    PageCharset::Utf16Le},
        PrescanCase{"Utf16BeXmlDeclaration", std::string("\0<\0?\0x\0m\0l", 10), "utf-16be",
                    PageCharset::Utf16Be},
        PrescanCase{"XmlDeclaration", "<?xml version=\"1.0\" encoding='Shift_JIS'?><p>",
                    "Shift_JIS", kSjis},
        PrescanCase{"MetaBeforeXmlDeclaration",
                    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><meta charset=utf-8>", "utf-8",
                    PageCharset::Utf8},
        PrescanCase{"XmlDeclarationNotAtTheStart", " <?xml encoding=\"Shift_JIS\"?>", kNothing, {}},
        PrescanCase{"NoDeclaration", "<html><head><title>2005/12</title></head>", kNothing, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EncodingLabelTest, KnowsEveryEncodingOfTheStandardAndWhichAreReadHere) {
  // White space around the label and its letter case do not count: " Windows-31J\n" is looked up
  // as windows-31j.
  EXPECT_EQ(EncodingOfLabel(" Windows-31J\n")->charset, PageCharset::ShiftJis);
  EXPECT_EQ(EncodingOfLabel("cp932")->charset, PageCharset::ShiftJis);
  EXPECT_EQ(EncodingOfLabel("unicodefeff")->charset, PageCharset::Utf16Le);
  EXPECT_EQ(EncodingOfLabel("unicodefffe")->charset, PageCharset::Utf16Be);
  for (const char* other : {"iso-8859-2", "latin1", "replacement", "x-user-defined", "gbk"}) {
    // Ends the test on an unknown label, before the next line dereferences the result.
    ASSERT_TRUE(EncodingOfLabel(other).has_value()) << other;
    EXPECT_EQ(EncodingOfLabel(other)->charset, std::nullopt) << other;
  }
  // Labels must match whole. "utf-8x" and "shift_jis2004" begin with known labels, so a lookup by
  // prefix would accept them.
  for (const char* none : {"", "utf-7", "utf-8x", "shift_jis2004", "ucs-4"}) {
    EXPECT_EQ(EncodingOfLabel(none), std::nullopt) << none;
  }
}

}  // namespace
}  // namespace zumie
