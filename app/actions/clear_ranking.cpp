/*
 * Clears the shown rows before the table behind them.
 */
#include "app/actions/clear_ranking.h"

namespace zumie {

void ClearRanking(WindowInterface& window, CommenterTable& table) {
  window.ClearRows();
  table.ResetCommenterTable();
}

}  // namespace zumie
