/*
 * Turns table slots into CSV text: CsvLines bounds the range, FormatCsvLine joins a slot's fields,
 * and CsvField quotes those that need it.
 */
#include "export/csv_lines.h"

#include <algorithm>
#include <string_view>

namespace zumie {

Text CsvField(const Text& value) {
  if (value.find_first_of(U",\"\r\n") == Text::npos) return value;
  Text quoted = U"\"";
  // A value a"b comes out as "a""b".
  for (char32_t c : value) {
    if (c == U'"') quoted += U'"';
    quoted += c;
  }
  return quoted + U"\"";
}

Text FormatCsvLine(const CommenterTable& table, std::int32_t index) {
  const CommenterRecord& record = table.Slot(index);
  return CsvField(Text(record.Name)) + U"," + DecimalText(record.Count) + U"," +
         CsvField(Text(record.LastMonth));
}

std::vector<Text> CsvLines(const CommenterTable& table, std::int32_t rowCount) {
  // A negative rowCount gives no lines, one beyond the used slots gives them all.
  const std::int32_t count = std::clamp(rowCount, 0, table.EntryCount());
  std::vector<Text> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) lines.push_back(FormatCsvLine(table, i));
  return lines;
}

}  // namespace zumie
