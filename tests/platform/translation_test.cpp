/*
 * Builds message catalogues in memory and checks what MoCatalogue finds in them, then checks how
 * Tr puts arguments into a message. MoFile supplies the bytes of the catalogue tests: the lookups
 * use its output as it is, and the malformed cases shorten it or change its first byte. The Tr
 * tests use no catalogue bytes and depend on the locale of the test run instead.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mo_catalogue.h"
#include "platform/translation.h"

namespace zumie {
namespace {

// A .mo file of the messages, sorted as msgfmt sorts them, in either byte order.
std::vector<unsigned char> MoFile(const std::vector<std::pair<std::string, std::string>>& messages,
                                  bool bigEndian) {
  std::vector<unsigned char> bytes;
  const auto word = [&](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      const int shift = bigEndian ? 24 - 8 * i : 8 * i;
      bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
  };
  const auto count = static_cast<std::uint32_t>(messages.size());
  const std::uint32_t originals = 28;
  // A table entry is two words, length and offset, so a message takes 8 bytes in each table. With
  // three messages the translations' table starts at 28 + 24 = 52 and the strings at 76.
  const std::uint32_t translations = originals + 8 * count;
  std::uint32_t strings = translations + 8 * count;
  // The magic number goes through word like the rest, so its first byte is de in a little-endian
  // file and 95 in a big-endian one. That is how a reader tells the order.
  word(0x950412de);
  word(0);
  word(count);
  word(originals);
  word(translations);
  // The last two header words are the size and offset of the optional hash table; a size of zero
  // means there is none.
  word(0);
  word(0);
  std::string text;
  for (int side = 0; side < 2; ++side) {
    for (const auto& [original, translation] : messages) {
      const std::string& s = side == 0 ? original : translation;
      // The length leaves out the closing NUL, while the offset moves on by size + 1 because text
      // holds it.
      word(static_cast<std::uint32_t>(s.size()));
      word(strings);
      strings += static_cast<std::uint32_t>(s.size() + 1);
      text += s + '\0';
    }
  }
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

TEST(MoCatalogueTest, FindsEachTranslationInEitherByteOrder) {
  const std::vector<std::pair<std::string, std::string>> messages = {
      {"--url is required", "--url が必要です"},
      {"no such month: %s", "そのような月はありません: %s"},
      {"one month", "1か月分"}};
  for (const bool bigEndian : {false, true}) {
    const std::vector<unsigned char> file = MoFile(messages, bigEndian);
    const MoCatalogue catalogue(file);
    for (const auto& [original, translation] : messages) {
      EXPECT_EQ(catalogue.Find(original), translation) << original << " big-endian " << bigEndian;
    }
    // This is the beginning of a stored message, so a lookup that compared only the shorter length
    // would wrongly match; "zzz" sorts after the last one.
    EXPECT_EQ(catalogue.Find("no such month"), "");
    EXPECT_EQ(catalogue.Find("zzz"), "");
  }
}

TEST(MoCatalogueTest, AFileThatIsNotWellFormedFindsNothing) {
  std::vector<unsigned char> file = MoFile({{"one month", "1か月分"}}, false);
  // Thirty bytes hold the 28-byte header and two bytes of the first table, so the header points
  // past the end.
  std::vector<unsigned char> cut(file.begin(), file.begin() + 30);
  EXPECT_EQ(MoCatalogue(cut).Find("one month"), "");
  file[0] = 0;
  EXPECT_EQ(MoCatalogue(file).Find("one month"), "");
  EXPECT_EQ(MoCatalogue().Find("one month"), "");
}

// The tests run under C.UTF-8, where each message is itself.
TEST(TranslationTest, FillsInTheArgumentsInOrderOrByNumber) {
  EXPECT_EQ(Tr("no such month: %s", {U"2005/13"}), U"no such month: 2005/13");
  EXPECT_EQ(Tr("%s for %s", {U"HTTP 404", U"http://h/"}), U"HTTP 404 for http://h/");
  // The numbers choose the arguments, so the second one comes first here.
  EXPECT_EQ(Tr("%2$s の取得で %1$s", {U"HTTP 404", U"http://h/"}), U"http://h/ の取得で HTTP 404");
  EXPECT_EQ(Tr("100%% of %s", {U"all"}), U"100% of all");
  // A placeholder without an argument stays in the text as it is.
  EXPECT_EQ(Tr("%s and %s", {U"one"}), U"one and %s");
}

}  // namespace
}  // namespace zumie
