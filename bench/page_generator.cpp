#include "bench/page_generator.h"

#include "tally/scan_page.h"

namespace zumie::bench {
namespace {

const Text kSyllables = U"あかさたなはまやらわいきしちにひみりをうくすつぬふむゆる";

// A name made of kana, unique per index.
Text CommenterName(int index) {
  Text name;
  do {
    name += kSyllables[static_cast<std::size_t>(index) % kSyllables.size()];
    index /= static_cast<int>(kSyllables.size());
  } while (index > 0);
  return name + U"さん";
}

}  // namespace

Text TypicalMonthPage(int entries, int commentsPerEntry, int distinctNames) {
  Text page = U"<html><head><title>日記 2005/12</title></head><body>\r\n";
  unsigned seed = 12345;
  for (int e = 0; e < entries; ++e) {
    const Text day = U"2005/12/" + ZeroPadded(e % 28 + 1, 2);
    page += U"<h2>" + day + U" の日記</h2>\r\n<p>今日は散歩に行きました。</p>\r\n";
    page += kListMarker;
    for (int c = 0; c < commentsPerEntry; ++c) {
      seed = seed * 1103515245u + 12345u;
      if (c > 0) page += kCommentMarker;
      page += CommenterName(static_cast<int>((seed >> 8) % static_cast<unsigned>(distinctNames)));
      page += U" " + day + U" " + ZeroPadded(c % 24, 2) +
              U":15<BR>楽しそうですね、また遊びに来ます。\r\n";
    }
    page += U"</Font></ul>\r\n";
  }
  return page + U"</body></html>\r\n";
}

Text MonthTextOnEveryLine(std::size_t characters) {
  const Text line = U"<p>2005/12/01 今日は散歩に行きました。とても楽しい一日でした。</p>\r\n";
  Text page;
  page.reserve(characters + line.size());
  while (page.size() < characters) page += line;
  return page;
}

}  // namespace zumie::bench
