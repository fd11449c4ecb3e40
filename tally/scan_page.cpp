/*
 * Counts a whole page by handing it to a temporary PageScanner as one piece.
 */
#include "tally/scan_page.h"

#include "tally/page_scanner.h"

namespace zumie {

void ScanPage(std::u16string_view pageText, std::u32string_view monthText, RankingMode mode,
              CommenterTable& table) {
  PageScanner(monthText, mode, table).Scan(pageText);
}

}  // namespace zumie
