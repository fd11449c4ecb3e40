#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/text.h"
#include "export/output_file.h"
#include "retrieval/downloader.h"
#include "retrieval/page_decoder.h"
#include "tally/comment_sink.h"

namespace zumie {

// The first line of a month file: its format and version. A file of another version is not read.
inline constexpr std::string_view kMonthFileFormat = "zumie-comment month store 1";

// What a month file says of its month, beside its comments.
struct StoredMonth {
  // The month page address asked for (UTF-8; MonthStore writes it with its password hidden), and
  // the month text its comments were found by.
  std::string address;
  Text month;
  // What the server said of the page's version; empty when it said nothing.
  Validators validators;
  // When the page was fetched, in UTC, as "YYYY-MM-DDTHH:MM:SSZ".
  std::string fetched;
  // How the page's bytes were read.
  PageReading reading;
  // How many comments the file holds.
  std::size_t comments = 0;
};

// What reading a month file came to: the month, or why the file cannot be used.
struct MonthFileRead {
  std::optional<StoredMonth> month;
  // Whether there was no file at all, which is no problem to tell of.
  bool absent = false;
  // Why the file cannot be used (UTF-8), when it was there.
  std::string problem;
};

// Writes a month file as the scan finds the comments, one line each, straight to the file: the
// format line, the address and month, the comments, then (at Commit) the validators, the time of
// the fetch, how the page was read, the number of comments, and a CRC-32 of all that. Until Commit
// the file at the path is left as it was (the OutputFile's replacement).
class MonthFileWriter final : public CommentSink {
 public:
  MonthFileWriter(std::unique_ptr<OutputFile> file, std::string_view address,
                  std::u32string_view month);

  // Throws std::system_error when the line cannot be written.
  void Comment(std::u16string_view name, std::u16string_view dateTime,
               bool firstUnderEntry) override;
  // Writes the rest and puts the whole file in place. Throws on failure.
  void Commit(const Validators& validators, const PageReading& reading,
              std::chrono::system_clock::time_point fetched);

 private:
  // Adds the bytes to the checksum and to the file.
  void Write(std::string_view bytes);
  void Flush();

  std::unique_ptr<OutputFile> file_;
  std::string buffer_;
  std::uint32_t checksum_ = 0;
  std::size_t comments_ = 0;
  std::string line_;
};

// Reads the month file at path, handing its comments to `comments` (when given) in page order as
// they are read. Only a result with a month says that the file was whole: a file of another
// format or version, one cut short, one whose checksum fails, and one that cannot be read have a
// problem instead, and what was handed on is no month's.
MonthFileRead ReadMonthFile(const std::filesystem::path& path, CommentSink* comments);

}  // namespace zumie
