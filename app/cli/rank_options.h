#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/text_encoder.h"
#include "common/ranking_mode.h"
#include "common/text.h"
#include "report/display_width.h"
#include "report/report_writer.h"

namespace zumie {

// What one run of zumie-rank is asked to do.
struct RankOptions {
  std::string cgiAddress;
  // The month texts of the range, oldest first.
  std::vector<Text> months;
  RankingMode mode = RankingMode::CommentRanking;
  ReportFormat format = ReportFormat::Text;
  // The character set of the text, csv and tsv formats; json is always UTF-8.
  OutputEncoding encoding = OutputEncoding::Locale;
  bool byMonth = false;
  // Html: a complete page rather than a fragment.
  bool standalone = false;
  // Only the first N ranks, in every format and the chart.
  std::optional<int> top;
  // With --compare, the months of the period just before, of the same length, oldest first.
  std::vector<Text> earlierMonths;
  std::vector<Text> excluded;
  // Where the chart goes, as SVG.
  std::optional<std::filesystem::path> chart;
  // The alias file whose groups are merged into one row each.
  std::optional<std::filesystem::path> aliases;
  // List the groups of names that are likely one person, as alias-file lines, instead of the
  // ranking.
  bool suggestAliases = false;
  std::optional<std::filesystem::path> output;
  // Write the output file even when some month failed.
  bool partial = false;
  // The largest page accepted, in MiB, and how long one request may take.
  int maxPageMb = 64;
  int timeoutSeconds = 300;
  // The wait between two months of a range, in milliseconds.
  int pauseMs = 100;
  // How the text table counts characters of ambiguous width; unset: as the locale shows them.
  std::optional<AmbiguousWidth> ambiguousWidth;
  // The month store: the user's cache folder unless --store names another; none with --no-store.
  std::optional<std::filesystem::path> store;
  bool noStore = false;
  // Rank from the store alone, or fetch every month whole and store it anew.
  bool offline = false;
  bool refresh = false;
  // List the counted comments of this person (any spelling of an alias group) instead of the
  // ranking.
  std::optional<Text> comments;
  bool help = false;
  bool version = false;
};

// Arguments that do not make a run; the message is in the user's language.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const Text& message)
      : std::runtime_error(ToUtf8(message)), message_(message) {}
  const Text& Message() const { return message_; }

 private:
  Text message_;
};

// How the arguments' bytes are read: in the system code page, as a POSIX program receives them,
// or as UTF-8, which the Windows entry point makes of its UTF-16 command line.
enum class ArgumentEncoding { SystemCodePage, Utf8 };

// The text of an argument's bytes.
Text DecodeArgument(std::string_view bytes, ArgumentEncoding encoding);

// Reads the command line (without the program name). Throws UsageError.
RankOptions ParseRankOptions(const std::vector<std::string>& arguments, ArgumentEncoding encoding);

// The most months one run fetches: a diary does not span a century.
inline constexpr int kMaxMonths = 1200;

// The short usage shown with --help and after a usage error, in the user's language.
Text RankUsage();

}  // namespace zumie
