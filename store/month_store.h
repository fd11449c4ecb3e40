#pragma once

#include <filesystem>
#include <memory>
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
  // and month text; handed to `comments` as they are read (see ReadMonthFile).
  MonthFileRead Read(const std::filesystem::path& path, std::string_view address,
                     std::u32string_view month, CommentSink* comments) const;

  // A new file for the month at path, written as its comments are found and put in place by
  // Commit; the folders are made when missing. Throws std::system_error when it cannot be made.
  std::unique_ptr<MonthFileWriter> Write(const std::filesystem::path& path,
                                         std::string_view address, std::u32string_view month);

 private:
  std::filesystem::path folder_;
  FileOpener& opener_;
};

}  // namespace zumie
