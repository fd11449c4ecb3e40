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
#include "export/output_file.h"
#include "platform/store_folder.h"
#include "platform/translation.h"
#include "store/month_store.h"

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
  // The months already counted: asked for only if changed, or not at all offline. Its files are
  // the program's own, replaced whole as the user's outputs are, but none of them.
  ReplacingFileOpener storeFiles;
  std::optional<MonthStore> store;
  if (!options.noStore) {
    try {
      store.emplace(options.store ? *options.store : DefaultStoreFolder(), storeFiles);
    } catch (const std::exception& error) {
      console.WriteErrorLine(Tr("the month store cannot be used: %s", {FromUtf8(error.what())}));
      if (options.offline) return 1;
    }
  }
  // The run's services, whose downloader and store its options made.
  const FrontEndServices run{services.clock, *downloader, services.files,
                             store ? &*store : nullptr};
  const StoreUse::Mode storeMode = options.offline   ? StoreUse::Mode::Offline
                                   : options.refresh ? StoreUse::Mode::Refresh
                                                     : StoreUse::Mode::IfChanged;
  std::optional<PersonComments> comments;
  if (options.comments) {
    comments.emplace(*options.comments, aliases, options.mode == RankingMode::FirstCommentRanking);
  }
  RankTallies tallies;
  try {
    tallies = FetchRankMonths(options, console, run, storeMode, comments ? &*comments : nullptr);
  } catch (const ShutdownRequested&) {
    // The fetch under way was abandoned; the output files are left as they were.
    return StoppedBySignal(services.caughtSignal(), console);
  }
  // Nothing is counted from here on: the indexes that found the names go before the report.
  tallies.table.ReleaseIndex();
  tallies.earlier.ReleaseIndex();
  return WriteRankOutputs(options, aliases, tallies, *outputs, services.out, console,
                          services.caughtSignal);
}

}  // namespace zumie
