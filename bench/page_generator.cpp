/*
 * Builds month pages as text in memory, the same for the same arguments, so that runs can be
 * compared. Two generators lay out whole diary pages entry by entry, one to a number of entries
 * and the other to a size; the rest hand a line maker to a shared loop that stops at a size. Sizes
 * are counted in EUC-JP bytes without converting: one for an ASCII character, two for any other.
 */
#include "bench/page_generator.h"

#include "tally/scan_page.h"

namespace zumie::bench {
namespace {

const Text kSyllables = U"あかさたなはまやらわいきしちにひみりをうくすつぬふむゆる";

// A name made of kana, unique per index.
Text CommenterName(int index) {
  Text name;
  // Writes the index in base 28, lowest digit first: 0 gives あ, 27 gives る, 28 gives あか. The loop
  // runs at least once, so that 0 has a name too.
  do {
    name += kSyllables[static_cast<std::size_t>(index) % kSyllables.size()];
    index /= static_cast<int>(kSyllables.size());
  } while (index > 0);
  return name + U"さん";
}

Text TwoDigits(int value) { return ZeroPadded(value, 2); }

// The EUC-JP size of a text of ASCII and JIS X 0208 characters, the only ones these pages use.
std::size_t EucJpSize(const Text& text) {
  std::size_t size = 0;
  for (const char32_t c : text) size += c < 0x80 ? 1 : 2;
  return size;
}

// Appends lineAt(0), lineAt(1), ... until the page takes at least `bytes` bytes in EUC-JP.
template <typename LineAt>
Text LinesUpTo(std::size_t bytes, LineAt lineAt) {
  Text page;
  std::size_t size = 0;
  // Adding up line sizes saves recounting the page each time; the page ends less than one line
  // past `bytes`, and is empty for 0.
  for (int i = 0; size < bytes; ++i) {
    const Text line = lineAt(i);
    size += EucJpSize(line);
    page += line;
  }
  return page;
}

}  // namespace

std::u16string AsPageText(const Text& text) { return std::u16string(text.begin(), text.end()); }

Text TypicalMonthPage(int entries, int commentsPerEntry, int distinctNames) {
  Text page = U"<html><head><title>日記 2005/12</title></head><body>\r\n";
  unsigned seed = 12345;
  for (int e = 0; e < entries; ++e) {
    const Text day = U"2005/12/" + TwoDigits(e % 28 + 1);
    page += U"<h2>" + day + U" の日記</h2>\r\n<p>今日は散歩に行きました。</p>\r\n";
    page += kListMarker;
    for (int c = 0; c < commentsPerEntry; ++c) {
      // Unsigned overflow wraps by definition. The low bits of such a generator repeat quickly, so
      // the name is picked from the bits above the lowest eight.
      seed = seed * 1103515245u + 12345u;
      if (c > 0) page += kCommentMarker;
      page += CommenterName(static_cast<int>((seed >> 8) % static_cast<unsigned>(distinctNames)));
      page +=
          U" " + day + U" " + TwoDigits(c % 24) + U":15<BR>楽しそうですね、また遊びに来ます。\r\n";
    }
    page += U"</Font></ul>\r\n";
  }
  return page + U"</body></html>\r\n";
}

Text CrowdedMonthPage(std::size_t bytes, int distinctNames) {
  constexpr int kCommentsPerEntry = 20;
  Text page = U"<html><head><title>日記 2005/12</title></head><body>\r\n";
  std::size_t size = EucJpSize(page);
  int comment = 0;
  for (int e = 0; size < bytes; ++e) {
    const Text day = U"2005/12/" + TwoDigits(e % 28 + 1);
    Text entry = U"<h2>" + day + U"</h2>\r\n" + Text(kListMarker);
    // `comment` runs on across entries; restarted in each, it would never get past the first 20
    // names.
    for (int c = 0; c < kCommentsPerEntry; ++c, ++comment) {
      if (c > 0) entry += kCommentMarker;
      entry += CommenterName(comment % distinctNames) + U" " + day + U" " + TwoDigits(c % 24) +
               U":15<BR>はい\r\n";
    }
    entry += U"</Font></ul>\r\n";
    size += EucJpSize(entry);
    page += entry;
  }
  return page + U"</body></html>\r\n";
}

Text MonthTextOnEveryLine(std::size_t bytes) {
  return LinesUpTo(bytes, [](int) {
    return Text(U"<p>2005/12/01 今日は散歩に行きました。とても楽しい一日でした。</p>\r\n");
  });
}

Text MonthTextEveryEightCharacters(std::size_t bytes) {
  Text line;
  for (int i = 0; i < 16; ++i) line += U"2005/12 ";
  line += U"\r\n";
  return LinesUpTo(bytes, [&line](int) { return line; });
}

Text MarkersWithFewMonthTexts(std::size_t bytes) {
  return LinesUpTo(bytes, [](int i) {
    return Text(U"<LI>あ<LI>い<LI>う<LI>え<LI>お<LI>か<LI>き<LI>く<LI>け<LI>こ") +
           (i % 50 == 0 ? U"さん 2005/12/01\r\n" : U"\r\n");
  });
}

Text NewCommenterOnEveryLine(std::size_t bytes) {
  return LinesUpTo(bytes, [](int i) {
    return U"<LI>" + CommenterName(i) + U" 2005/12/01 21:15<BR>はじめまして。\r\n";
  });
}

Text LongNameOnEveryLine(std::size_t bytes) {
  // 3 + 93 + 4 = 100 characters, tags included.
  const Text name = U"<b>" + Text(93, U'長') + U"</b>";
  return LinesUpTo(bytes, [&name](int) { return U"<LI>" + name + U" 2005/12/01\r\n"; });
}

Text NearMissesOnEveryLine(std::size_t bytes) {
  return LinesUpTo(bytes, [](int) {
    return Text(U"<L 2005/1 <LX 2005/11 <LI 2005-12 22222 2005/ 2 <<<L 200 2005/11/12\r\n");
  });
}

}  // namespace zumie::bench
