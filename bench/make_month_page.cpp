// Writes a large month page for 2005/12 as the diary CGI serves it: EUC-JP with CR LF line ends.
// usage: make_month_page FILE [ENTRIES]          a typical page (8000 entries make ~12 MB)
//        make_month_page FILE --crowded MB NAMES  short comments by NAMES commenters in turn
//        make_month_page FILE --new-names MB      a comment by a new commenter on every line
//        make_month_page FILE --dense-months MB   the month text every 8 characters, no marker
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "bench/page_generator.h"
#include "common/charset.h"

int main(int argc, char** argv) {
  const bool crowded = argc == 5 && std::strcmp(argv[2], "--crowded") == 0;
  const bool newNames = argc == 4 && std::strcmp(argv[2], "--new-names") == 0;
  const bool denseMonths = argc == 4 && std::strcmp(argv[2], "--dense-months") == 0;
  if (!crowded && !newNames && !denseMonths && (argc < 2 || argc > 3)) {
    std::cerr << "usage: make_month_page FILE [ENTRIES]\n"
                 "       make_month_page FILE --crowded MB NAMES\n"
                 "       make_month_page FILE --new-names MB\n"
                 "       make_month_page FILE --dense-months MB\n";
    return 2;
  }
  const zumie::Text page =
      crowded ? zumie::bench::CrowdedMonthPage(std::strtoull(argv[3], nullptr, 10) * 1000000,
                                               std::atoi(argv[4]))
      : newNames
          ? zumie::bench::NewCommenterOnEveryLine(std::strtoull(argv[3], nullptr, 10) * 1000000)
      : denseMonths
          ? zumie::bench::MonthTextEveryEightCharacters(std::strtoull(argv[3], nullptr, 10) *
                                                        1000000)
          : zumie::bench::TypicalMonthPage(argc == 3 ? std::atoi(argv[2]) : 8000, 20, 3000);
  const std::string bytes = zumie::EncodeText(page, zumie::Charset::EucJpMs);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
