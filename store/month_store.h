#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "export/output_file.h"
#include "store/month_file.h"

namespace zumie {

// The months already counted, one file a month in one folder a site (store_names.h), below a
// folder of the user's (DefaultStoreFolder, or one chosen). Deleting any of it is always safe:
// a month not in the store is fetched again.
class MonthStore {
 public:
  // Writes through opener, which must outlive the store and replace files whole.
  MonthStore(std::filesystem::path folder, FileOpener& opener);

  // Where the month of the CGI address (UTF-8) is kept.
  std::filesystem::path MonthPath(std::string_view cgiAddress, std::u32string_view month) const;

  // The month stored at path, when its file is whole and holds the comments of that page address
  // (its password aside) and month text; handed to `comments` as they are read (see
  // ReadMonthFile).
  MonthFileRead Read(const std::filesystem::path& path, std::string_view address,
                     std::u32string_view month, CommentSink* comments) const;

  // A new file for the month at path, written as its comments are found and put in place by
  // Commit; it names the address with its password hidden. The folders are made when missing.
  // Throws std::system_error when it cannot be made. The first write to a site's folder removes the
  // hidden files that writes of killed processes left there (RemoveStaleTemporaries).
  std::unique_ptr<MonthFileWriter> Write(const std::filesystem::path& path,
                                         std::string_view address, std::u32string_view month);

 private:
  std::filesystem::path folder_;
  FileOpener& opener_;
  std::set<std::filesystem::path> swept_;
};

// How long a month file's temporary goes untouched before it is taken for one that a killed
// process left: no try lasts longer than a day (the longest --timeout), and its file is written as
// the page comes, so no running process, of zumie-rank or of the window, can still be writing it.
inline constexpr std::chrono::hours kStaleTemporaryAge{48};

// Removes from a site's folder each regular file named as the replacing opener names a month
// file's temporary (".200512.month." and six to eight letters or digits) that was last written
// more than kStaleTemporaryAge before `now`. Nothing else is touched; a file that cannot be removed
// is left for the next run, as the month is stored all the same.
void RemoveStaleTemporaries(const std::filesystem::path& siteFolder,
                            std::filesystem::file_time_type now);

// The store in the user's cache folder (DefaultStoreFolder), or none when the system names no such
// folder.
std::optional<MonthStore> UserMonthStore(FileOpener& opener);

}  // namespace zumie
