#pragma once

#include <cstdint>
#include <vector>

#include "common/text.h"
#include "tally/commenter_table.h"

namespace zumie {

// A CSV field: the value, quoted with its double quotes doubled when it holds a comma, a double
// quote, CR or LF.
Text CsvField(const Text& value);

// The CSV line of one slot, without line end: name, count, last month, joined by commas. A field
// holding a comma, a double quote, CR or LF is quoted, its double quotes doubled.
// REQUIRES: 0 <= index <= table.HighestIndex().
Text FormatCsvLine(const CommenterTable& table, std::int32_t index);

// The lines of the first rowCount slots in slot order, never past the used slots.
std::vector<Text> CsvLines(const CommenterTable& table, std::int32_t rowCount);

}  // namespace zumie
