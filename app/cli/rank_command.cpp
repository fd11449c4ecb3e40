#include "app/cli/rank_command.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "aliases/alias_set.h"
#include "app/cli/console_window.h"
#include "app/cli/locale_width.h"
#include "app/cli/rank_fetch.h"
#include "app/cli/rank_write.h"
#include "common/address_text.h"
#include "common/path_text.h"
#include "platform/translation.h"

namespace zumie {
namespace {

DownloadLimits LimitsOf(const RankOptions& options) {
  DownloadLimits limits;
  limits.maxPageBytes = static_cast<std::uint64_t>(options.maxPageMb) << 20;
  limits.totalTimeout = std::chrono::seconds(options.timeoutSeconds);
  return limits;
}

// The alias file asked for, or no groups; a signal stops its read. Throws AliasFileError,
// std::runtime_error and ShutdownRequested.
AliasSet ReadAliases(const RankOptions& options, const std::function<int()>& caughtSignal) {
  if (!options.aliases) return AliasSet();
  return AliasSet::ReadFile(*options.aliases, [&caughtSignal] { return caughtSignal() != 0; });
}

}  // namespace

std::variant<RankOptions, int> ParseRankArguments(const std::vector<std::string>& arguments,
                                                  ArgumentEncoding encoding, TextOutput& out,
                                                  TextOutput& errors) {
  // What goes to standard error before the console is made, and the texts of --help and
  // --version, cannot fail the run.
  RankOptions options;
  try {
    options = ParseRankOptions(arguments, encoding);
  } catch (const UsageError& error) {
    // The error and a pointer to the help, so that the error stays on the screen.
    static_cast<void>(errors.Write(U"zumie-rank: " +
                                   FromUtf8(HidePassword(ToUtf8(error.Message()))) + U"\n" +
                                   Tr("For more, see zumie-rank --help") + U"\n"));
    return 2;
  }
  if (options.help) {
    static_cast<void>(out.Write(RankUsage()));
    return 0;
  }
  if (options.version) {
    static_cast<void>(out.Write(U"zumie-rank " ZUMIE_VERSION "\n"));
    return 0;
  }
  if (!options.ambiguousWidth) options.ambiguousWidth = LocaleAmbiguousWidth();
  return options;
}

int RunRank(const std::vector<std::string>& arguments, ArgumentEncoding encoding,
            RankServices& services) {
  std::variant<RankOptions, int> parsed =
      ParseRankArguments(arguments, encoding, services.out, services.errors);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const RankOptions& options = std::get<RankOptions>(parsed);

  ConsoleWindow console(services.errors, FromUtf8(options.cgiAddress), options.mode,
                        services.caughtSignal);
  AliasSet aliases;
  try {
    aliases = ReadAliases(options, services.caughtSignal);
  } catch (const ShutdownRequested&) {
    return StoppedBySignal(services.caughtSignal(), console);
  } catch (const std::exception& error) {
    console.WriteErrorLine(FromUtf8(Utf8Path(*options.aliases)) + U": " + FromUtf8(error.what()));
    return 2;
  }
  std::optional<RankOutputs> outputs = OpenRankOutputs(options, services.files, console);
  if (!outputs) return 1;

  // The stop question keeps its own copy of the signal's question: the downloader made may outlive
  // the services handed in.
  const std::unique_ptr<Downloader> downloader = services.makeDownloader(
      LimitsOf(options), [caughtSignal = services.caughtSignal] { return caughtSignal() != 0; });
  FetchServices retrieval{*downloader};
  RankTallies tallies;
  try {
    tallies = FetchRankMonths(options, console, retrieval, services.clock);
  } catch (const ShutdownRequested&) {
    // The fetch under way was abandoned; the output files are left as they were.
    return StoppedBySignal(services.caughtSignal(), console);
  }
  return WriteRankOutputs(options, aliases, tallies, *outputs, services.out, console,
                          services.caughtSignal);
}

}  // namespace zumie
