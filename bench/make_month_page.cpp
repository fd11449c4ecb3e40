// Writes a large month page for 2005/12 as the diary CGI serves it: EUC-JP with CR LF line ends.
// usage: make_month_page FILE [ENTRIES]
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "bench/page_generator.h"
#include "common/charset.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: make_month_page FILE [ENTRIES]\n";
    return 2;
  }
  const int entries = argc == 3 ? std::atoi(argv[2]) : 8000;
  const std::string bytes =
      zumie::EncodeText(zumie::bench::TypicalMonthPage(entries, 20, 3000), "EUC-JP-MS");
  std::ofstream out(argv[1], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
