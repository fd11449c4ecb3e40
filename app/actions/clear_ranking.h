#pragma once

#include "app/actions/window_interface.h"
#include "tally/commenter_table.h"

namespace zumie {

// Removes every row of the ranking list, then empties the table. The panels and the list's sort
// settings keep what they show.
void ClearRanking(WindowInterface& window, CommenterTable& table);

}  // namespace zumie
