#include "app/cli/text_encoder.h"

#include <gtest/gtest.h>

#include "common/charset.h"
#include "common/text.h"

namespace zumie {
namespace {

TEST(TextEncoderTest, SaysWhatEachEncodingHoldsAndCountsWhatItReplaced) {
  struct Case {
    OutputEncoding encoding;
    char32_t c;
    bool holds;
  };
  for (const Case& c :
       {Case{OutputEncoding::Utf8, U'한', true}, Case{OutputEncoding::Utf8, U'\U000E0001', true},
        Case{OutputEncoding::Cp932, U'あ', true}, Case{OutputEncoding::Cp932, U'①', true},
        Case{OutputEncoding::Cp932, U'한', false}, Case{OutputEncoding::Cp932, U'?', true},
        Case{OutputEncoding::EucJp, U'ﾐ', true}, Case{OutputEncoding::EucJp, U'😀', false},
        Case{OutputEncoding::EucJp, U'\U000E0001', false}}) {
    SCOPED_TRACE(ToUtf8(std::u32string(1, c.c)) + " in " + std::string(EncodingName(c.encoding)));
    EXPECT_EQ(TextEncoder(c.encoding).CanEncode(c.c), c.holds);
  }

  TextEncoder cp932(OutputEncoding::Cp932);
  EXPECT_EQ(cp932.Encode(U"あ?한😀"), EncodeText(U"あ", Charset::Cp932) + "???");
  EXPECT_EQ(cp932.Replaced(), 2u);
  EXPECT_FALSE(cp932.CanEncode(U"あ한"));
  TextEncoder utf8(OutputEncoding::Utf8);
  EXPECT_EQ(utf8.Encode(U"한😀"), "한😀");
  EXPECT_EQ(utf8.Replaced(), 0u);
}

}  // namespace
}  // namespace zumie
