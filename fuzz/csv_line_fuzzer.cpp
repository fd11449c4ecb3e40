// The CSV line of one slot, read back by a strict RFC 4180 parser: it must give exactly the
// slot's three fields.
//
// Input: one byte (the count less one), then the name up to the first NUL byte, then the month
// text, both UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "export/csv_lines.h"
#include "fuzz/fuzz_check.h"
#include "tally/commenter_table.h"

namespace zumie {
namespace {

bool NeedsQuotes(std::u32string_view field) {
  return field.find_first_of(U",\"\r\n") != std::u32string_view::npos;
}

// The fields of one record that has no line end, or nothing when the line is not valid RFC 4180.
// Also tells for each field whether it was quoted.
std::optional<std::vector<Text>> ParseRecord(std::u32string_view line, std::vector<bool>& quoted) {
  std::vector<Text> fields;
  std::size_t i = 0;
  for (;;) {
    Text field;
    if (i < line.size() && line[i] == U'"') {
      quoted.push_back(true);
      ++i;
      for (;;) {
        if (i == line.size()) return std::nullopt;  // no closing quote
        if (line[i] == U'"') {
          if (i + 1 < line.size() && line[i + 1] == U'"') {
            field += U'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
    } else {
      quoted.push_back(false);
      while (i < line.size() && line[i] != U',') {
        // An unquoted field may hold no quote and no line end.
        if (line[i] == U'"' || line[i] == U'\r' || line[i] == U'\n') return std::nullopt;
        field += line[i++];
      }
    }
    fields.push_back(field);
    if (i == line.size()) return fields;
    if (line[i] != U',') return std::nullopt;  // text after a closing quote
    ++i;
  }
}

}  // namespace
}  // namespace zumie

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zumie;
  if (size == 0) return 0;
  const int count = data[0] + 1;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = rest.find('\0');
  const Text name = FromUtf8(rest.substr(0, split));
  const Text month = split == std::string_view::npos ? Text() : FromUtf8(rest.substr(split + 1));
  if (name.empty()) return 0;  // an empty name marks a free slot and cannot be recorded

  CommenterTable table;
  table.AddComments(name, count, month);
  const Text line = FormatCsvLine(table, 0);

  std::vector<bool> quoted;
  const auto fields = ParseRecord(line, quoted);
  ZUMIE_FUZZ_CHECK(fields.has_value());
  ZUMIE_FUZZ_CHECK(fields->size() == 3);
  ZUMIE_FUZZ_CHECK((*fields)[0] == name);
  ZUMIE_FUZZ_CHECK((*fields)[2] == month);
  // The count is plain decimal digits, unquoted.
  const Text& digits = (*fields)[1];
  ZUMIE_FUZZ_CHECK(!quoted[1] && !digits.empty() && digits.size() <= 3 && digits[0] != U'0');
  int value = 0;
  for (char32_t c : digits) {
    ZUMIE_FUZZ_CHECK(c >= U'0' && c <= U'9');
    value = value * 10 + static_cast<int>(c - U'0');
  }
  ZUMIE_FUZZ_CHECK(value == count);
  // Only fields that need it are quoted.
  ZUMIE_FUZZ_CHECK(quoted[0] == NeedsQuotes(name) && quoted[2] == NeedsQuotes(month));
  return 0;
}
