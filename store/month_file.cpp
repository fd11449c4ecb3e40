/*
 * Writes one month's comments as a line-based text and reads it back, refusing a text that is not
 * whole. The text opens with a format line, the address and the month, goes on with one line per
 * comment, and ends with the validators, the fetch time, the charset, the comment count and a
 * CRC-32. The writer's constructor puts out the head, Comment adds records and Commit adds the
 * rest, so they must be called in that order. ReadMonthFile expects exactly that sequence and
 * hands comments on as it meets them. Both sides share the field escaping, the table of source
 * names and the checksum helpers, so a change to one must be matched in the other.
 */
#include "store/month_file.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/translation.h"

namespace zumie {
namespace {

// The tab belongs to the key here, unlike the keys passed to Value. The reader uses the same
// prefix to keep this line out of its own sum.
constexpr std::string_view kChecksumKey = "checksum\t";

// Continues a running CRC-32, so adding a text in pieces gives the same sum as adding it at once.
// An empty text leaves the sum as it was.
std::uint32_t AddToChecksum(std::uint32_t checksum, std::string_view bytes) {
  // zlib takes a length of uInt: a long line goes in parts.
  while (!bytes.empty()) {
    const std::size_t part = std::min<std::size_t>(bytes.size(), 1u << 30);
    checksum = static_cast<std::uint32_t>(
        crc32(checksum, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(part)));
    bytes.remove_prefix(part);
  }
  return checksum;
}

// A field of a line: UTF-8, with "\\", a tab, CR and LF escaped by a backslash, and a surrogate
// that no partner completes as "\uXXXX", so that every page text comes back as it was.
void AppendField(std::string& out, std::u16string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool high = c >= 0xD800 && c < 0xDC00;
    // A whole surrogate pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. The extra step of i then skips the low half.
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      AppendUtf8(out,
                 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    } else if (c == u'\\') {
      out += "\\\\";
    } else if (c == u'\t') {
      out += "\\t";
    } else if (c == u'\n') {
      out += "\\n";
    } else if (c == u'\r') {
      out += "\\r";
    } else {
      AppendUtf8(out, c);
    }
  }
}

// Goes through UTF-16 so that the escaping rules stand in one place. 0x1F600 less 0x10000 is
// 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give D83D DE00.
void AppendField(std::string& out, std::u32string_view text) {
  std::u16string wide;
  for (const char32_t c : text) {
    if (c >= 0x10000) {
      wide += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      wide += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<char16_t>(c);
    }
  }
  AppendField(out, wide);
}

void AppendField(std::string& out, std::string_view utf8) { AppendField(out, FromUtf8(utf8)); }

// The text of a field, or nothing when it is no field AppendField writes.
std::optional<std::u16string> ReadField(std::string_view field) {
  std::u16string text;
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::size_t i = 0;
  while (i < field.size()) {
    const auto byte = static_cast<unsigned char>(field[i]);
    if (byte == '\\') {
      // A backslash at the very end escapes nothing, so the field was cut or altered.
      if (i + 1 == field.size()) return std::nullopt;
      const char e = field[i + 1];
      i += 2;
      if (e == '\\') {
        text += u'\\';
      } else if (e == 't') {
        text += u'\t';
      } else if (e == 'n') {
        text += u'\n';
      } else if (e == 'r') {
        text += u'\r';
      } else if (e == 'u' && i + 4 <= field.size()) {
        int unit = 0;
        for (int k = 0; k < 4; ++k) {
          const int digit = hex(field[i + static_cast<std::size_t>(k)]);
          if (digit < 0) return std::nullopt;
          unit = unit * 16 + digit;
        }
        text += static_cast<char16_t>(unit);
        i += 4;
      } else {
        return std::nullopt;
      }
      continue;
    }
    // One UTF-8 sequence, as AppendUtf8 writes it.
    const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    // Refuses a sequence that runs past the field's end, and a byte from 0x80 to 0xBF, which can
    // only continue a sequence.
    if (i + length > field.size() || (byte >= 0x80 && byte < 0xC0)) return std::nullopt;
    // The shift leaves the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // E2 82 AC starts as 2, grows to 0x82 and ends as 0x20AC.
    char32_t c = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto more = static_cast<unsigned char>(field[i + k]);
      if ((more & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (more & 0x3F);
    }
    if (c >= 0x10000) {
      text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(c);
    }
    i += length;
  }
  return text;
}

// Turns a decoded field back into UTF-8, for the address and the validators, which were UTF-8
// before AppendField widened them.
std::string ReadUtf8Field(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
      AppendUtf8(out,
                 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

Text ToText(std::u16string_view text) {
  Text out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
      out += 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// Read in both directions: Commit looks up the name of a source, ReadMonthFile the source of a
// name. A source without an entry would be written as an empty name, which the reader refuses as
// damage.
constexpr std::array<std::pair<CharsetSource, std::string_view>, 5> kSources = {{
    {CharsetSource::ByteOrderMark, "bom"},
    {CharsetSource::Header, "header"},
    {CharsetSource::Meta, "meta"},
    {CharsetSource::Sniffed, "sniffed"},
    {CharsetSource::Default, "default"},
}};

// The time in UTC, to the second: 1,700,000,000 seconds after the epoch are 19,675 days and 80,000
// seconds, which gives "2023-11-14T22:13:20Z".
std::string FetchedText(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // floor rounds down before 1970 too, so the time left after taking off the day is never
  // negative.
  const auto seconds = floor<std::chrono::seconds>(when);
  const auto day = floor<days>(seconds);
  const year_month_day date(day);
  const hh_mm_ss<std::chrono::seconds> time(seconds - day);
  const auto two = [](long long value) { return ToUtf8(ZeroPadded(value, 2)); };
  return ToUtf8(ZeroPadded(static_cast<int>(date.year()), 4)) + "-" +
         two(static_cast<unsigned>(date.month())) + "-" + two(static_cast<unsigned>(date.day())) +
         "T" + two(time.hours().count()) + ":" + two(time.minutes().count()) + ":" +
         two(time.seconds().count()) + "Z";
}

// Always eight digits, as the loop starts at the top four bits: 0xBEEF gives "0000beef". The
// reader compares this text, not the number.
std::string HexText(std::uint32_t value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (int shift = 28; shift >= 0; shift -= 4) text += kHex[(value >> shift) & 0xF];
  return text;
}

// The value of a line "key\tvalue", or nothing when it is not that key's line.
std::optional<std::string_view> Value(std::string_view line, std::string_view key) {
  // The line must be longer than the key, to have room for the tab. "etag\t" therefore has an
  // empty value, while "etag" alone has none.
  if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != '\t') {
    return std::nullopt;
  }
  return line.substr(key.size() + 1);
}

// The flag stays false because the file is there but unusable; only a file that does not exist
// sets it.
MonthFileRead Problem(Text problem) { return {std::nullopt, false, ToUtf8(problem)}; }

}  // namespace

MonthFileWriter::MonthFileWriter(std::unique_ptr<OutputFile> file, std::string_view address,
                                 std::u32string_view month)
    : file_(std::move(file)) {
  line_.assign(kMonthFileFormat);
  line_ += "\naddress\t";
  AppendField(line_, address);
  line_ += "\nmonth\t";
  AppendField(line_, month);
  line_ += '\n';
  Write(line_);
}

// Everything except the checksum line must pass through here, or the sum would not match what the
// reader adds up.
void MonthFileWriter::Write(std::string_view bytes) {
  checksum_ = AddToChecksum(checksum_, bytes);
  file_->Write(bytes);
}

void MonthFileWriter::Comment(std::u16string_view name, std::u16string_view dateTime,
                              bool firstUnderEntry) {
  // The leading digit and tab tell a record from the "etag" line that ends the records. The date
  // goes before the name, the reverse of the parameters.
  line_.assign(firstUnderEntry ? "1\t" : "0\t");
  AppendField(line_, dateTime);
  line_ += '\t';
  AppendField(line_, name);
  line_ += '\n';
  Write(line_);
  ++comments_;
}

// Call it once, after the last comment. The order of the lines is the one ReadMonthFile demands,
// and a text without them is refused as cut short.
void MonthFileWriter::Commit(const Validators& validators, const PageReading& reading,
                             std::chrono::system_clock::time_point fetched) {
  std::string rest = "etag\t";
  AppendField(rest, validators.etag);
  rest += "\nlast-modified\t";
  AppendField(rest, validators.lastModified);
  rest += "\nfetched\t";
  rest += FetchedText(fetched);
  rest += "\ncharset\t";
  rest += CharsetName(reading.charset);
  rest += '\t';
  for (const auto& [source, name] : kSources) {
    if (source == reading.source) rest += name;
  }
  rest += '\t';
  rest += std::to_string(reading.invalidSequences);
  rest += "\ncomments\t";
  rest += std::to_string(comments_);
  rest += '\n';
  Write(rest);
  std::string checksum(kChecksumKey);
  checksum += HexText(checksum_);
  checksum += '\n';
  // Written past Write, since the checksum cannot cover its own line.
  file_->Write(checksum);
  file_->Commit();
}

// The sink may be null, and the records are then only checked and counted. Comments reach it
// before the count and the checksum are compared, so a caller must be ready for a problem after
// some have been delivered.
MonthFileRead ReadMonthFile(const std::filesystem::path& path, CommentSink* comments) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Kept at once, because the check for existence may change errno.
    const int error = errno;
    std::error_code exists;
    // Counts as missing only when the check itself succeeded; if that fails too, the file is
    // reported as unreadable.
    if (!std::filesystem::exists(path, exists) && !exists) return {std::nullopt, true, {}};
    return Problem(Tr("it cannot be read: %s", {FromUtf8(std::strerror(error))}));
  }
  const Text damaged = Tr("it is damaged or cut short");
  std::uint32_t checksum = 0;
  std::string line;
  // The next line, without its LF; false at the end of the file or at a last line without one.
  const auto next = [&]() -> bool {
    // getline reaches the end of the file only when the last line lacks its LF, so a number cut
    // from "123" to "12" is not taken for a whole one.
    if (!std::getline(in, line) || in.eof()) return false;
    if (!line.starts_with(kChecksumKey)) {
      checksum = AddToChecksum(checksum, line);
      checksum = AddToChecksum(checksum, "\n");
    }
    return true;
  };
  if (!next()) return Problem(damaged);
  if (line != kMonthFileFormat) return Problem(Tr("it is of another format or version"));
  StoredMonth month;
  // Value returns a view into line, so each value must be decoded or copied before next()
  // overwrites it.
  std::optional<std::u16string> field;
  if (!next() || !Value(line, "address") || !(field = ReadField(*Value(line, "address")))) {
    return Problem(damaged);
  }
  month.address = ReadUtf8Field(*field);
  if (!next() || !Value(line, "month") || !(field = ReadField(*Value(line, "month")))) {
    return Problem(damaged);
  }
  month.month = ToText(*field);
  for (;;) {
    if (!next()) return Problem(damaged);
    // The first line that is no record ends the loop and stays in line, which is why "etag" is
    // checked below without another next().
    if (line.size() < 2 || (line[0] != '0' && line[0] != '1') || line[1] != '\t') break;
    const std::string_view record = std::string_view(line).substr(2);
    // AppendField escapes tabs, so the first bare one ends the date.
    const std::size_t tab = record.find('\t');
    if (tab == std::string_view::npos) return Problem(damaged);
    const std::optional<std::u16string> dateTime = ReadField(record.substr(0, tab));
    const std::optional<std::u16string> name = ReadField(record.substr(tab + 1));
    if (!dateTime || !name) return Problem(damaged);
    ++month.comments;
    if (comments) comments->Comment(*name, *dateTime, line[0] == '1');
  }
  if (!Value(line, "etag") || !(field = ReadField(*Value(line, "etag")))) return Problem(damaged);
  month.validators.etag = ReadUtf8Field(*field);
  if (!next() || !Value(line, "last-modified") ||
      !(field = ReadField(*Value(line, "last-modified")))) {
    return Problem(damaged);
  }
  month.validators.lastModified = ReadUtf8Field(*field);
  if (!next() || !Value(line, "fetched")) return Problem(damaged);
  month.fetched = *Value(line, "fetched");
  if (!next() || !Value(line, "charset")) return Problem(damaged);
  {
    const std::string_view value = *Value(line, "charset");
    const std::size_t first = value.find('\t');
    // Without a first tab the search starts at npos and finds nothing, so one test covers both. In
    // "utf-8\theader\t0" the tabs are at 5 and 12, and the source is the six characters from 6.
    const std::size_t second =
        value.find('\t', first == std::string_view::npos ? first : first + 1);
    if (second == std::string_view::npos) return Problem(damaged);
    const std::optional<PageCharset> charset = CharsetOfLabel(value.substr(0, first));
    const std::string_view source = value.substr(first + 1, second - first - 1);
    const std::optional<long long> invalid = ReadWholeNumber(FromUtf8(value.substr(second + 1)));
    // A negative count must be refused before the cast below, which would turn it into a huge one.
    if (!charset || !invalid || *invalid < 0) return Problem(damaged);
    month.reading.charset = *charset;
    month.reading.invalidSequences = static_cast<std::size_t>(*invalid);
    bool known = false;
    for (const auto& [kind, name] : kSources) {
      if (name == source) {
        month.reading.source = kind;
        known = true;
      }
    }
    if (!known) return Problem(damaged);
  }
  // An unreadable number comes back as no value, which never equals the count, so it is damage as
  // well.
  if (!next() || !Value(line, "comments") ||
      ReadWholeNumber(FromUtf8(*Value(line, "comments"))) !=
          static_cast<long long>(month.comments)) {
    return Problem(damaged);
  }
  if (!next() || !line.starts_with(kChecksumKey)) return Problem(damaged);
  if (line.substr(kChecksumKey.size()) != HexText(checksum)) {
    return Problem(Tr("its checksum does not match"));
  }
  // Nothing may follow the checksum.
  if (in.peek() != std::char_traits<char>::eof()) return Problem(damaged);
  // peek answers end of file after a failed read too, so the stream's state is asked before the
  // month is accepted.
  if (in.bad()) return Problem(Tr("it cannot be read: %s", {FromUtf8(std::strerror(EIO))}));
  return {std::move(month), false, {}};
}

}  // namespace zumie
