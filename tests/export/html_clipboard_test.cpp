/*
 * Checks that the offsets in the clipboard header cut the right pieces out of the same string,
 * counted from its first byte.
 */
#include "export/html_clipboard.h"

#include <gtest/gtest.h>

#include <string>

namespace zumie {
namespace {

// The offset after a keyword of the header.
std::size_t Offset(const std::string& clip, const std::string& key) {
  const std::size_t at = clip.find("\r\n" + key + ":");
  EXPECT_NE(at, std::string::npos) << key;
  // Steps over CR, LF, the key and its colon, so EndHTML's number starts at + 10; at most ten
  // characters are read.
  return std::stoul(clip.substr(at + key.size() + 3, 10));
}

TEST(HtmlClipboardTest, ItsOffsetsFrameTheFragmentAndThePageInUtf8Bytes) {
  // Each kana takes three bytes in UTF-8, so offsets counted in characters would miss.
  const std::string fragment = "<div>たろう &amp; ﾐｹ</div>\n";
  const std::string clip = HtmlClipboardFormat(fragment);
  ASSERT_EQ(clip.rfind("Version:0.9\r\nStartHTML:", 0), 0u);
  const std::size_t startHtml = Offset(clip, "StartHTML"), endHtml = Offset(clip, "EndHTML");
  const std::size_t start = Offset(clip, "StartFragment"), end = Offset(clip, "EndFragment");
  EXPECT_EQ(clip.substr(start, end - start), fragment);
  EXPECT_EQ(clip.substr(startHtml, 6), "<html>");
  EXPECT_EQ(endHtml, clip.size());
  EXPECT_EQ(clip.substr(start - 20, 20), "<!--StartFragment-->");
  EXPECT_EQ(clip.substr(end, 18), "<!--EndFragment-->");
}

}  // namespace
}  // namespace zumie
