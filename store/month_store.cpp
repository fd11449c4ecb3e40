/*
 * Keeps counted months as files on disk, one folder a site: works out where a month belongs, gives
 * a stored month back only when its address and month text match, and opens writers that replace a
 * month's file. A caller takes the path from MonthPath, then passes it to Read or Write with the
 * page's address and the month text. The one state that changes is swept_, which lets the first
 * Write to a folder, and no later one, clear old temporaries.
 */
#include "store/month_store.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/address_text.h"
#include "platform/store_folder.h"
#include "platform/translation.h"
#include "store/store_names.h"

namespace zumie {
namespace {

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// ".200512.month.Ab3xYz": a dot, the month's digits, ".month.", then the six letters and digits
// mkostemp gives on POSIX or the eight hexadecimal digits of the Windows opener.
bool IsMonthTemporaryName(std::string_view name) {
  constexpr std::string_view kMiddle = ".month.";
  if (name.size() < 2 || name.front() != '.') return false;
  // For ".200512.month.Ab3xYz" middle is 7, digits is "200512" and suffix is "Ab3xYz". A finished
  // "200512.month" has no leading dot and was turned away above.
  const std::size_t middle = name.find(kMiddle, 1);
  if (middle == std::string_view::npos || middle == 1) return false;
  const std::string_view digits = name.substr(1, middle - 1);
  const std::string_view suffix = name.substr(middle + kMiddle.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         suffix.size() >= 6 && suffix.size() <= 8 &&
         std::all_of(suffix.begin(), suffix.end(), IsAsciiAlnum);
}

}  // namespace

void RemoveStaleTemporaries(const std::filesystem::path& siteFolder,
                            std::filesystem::file_time_type now) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(siteFolder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (!IsMonthTemporaryName(entry->path().filename().string())) continue;
    // Never through a link: only a file of the folder's own.
    std::error_code ignored;
    // is_regular_file follows a link to its target, so the link itself has to be asked about as
    // well.
    if (!entry->is_regular_file(ignored) || entry->is_symlink(ignored)) continue;
    const auto written = entry->last_write_time(ignored);
    // A time that could not be read proves no age, so the file stays; so does one written exactly
    // 48 hours ago.
    if (ignored || now - written <= kStaleTemporaryAge) continue;
    std::filesystem::remove(entry->path(), ignored);
  }
}

MonthStore::MonthStore(std::filesystem::path folder, FileOpener& opener)
    : folder_(std::move(folder)), opener_(opener) {}

std::filesystem::path MonthStore::MonthPath(std::string_view cgiAddress,
                                            std::u32string_view month) const {
  return folder_ / SiteFolderName(cgiAddress) / MonthFileName(month);
}

MonthFileRead MonthStore::Read(const std::filesystem::path& path, std::string_view address,
                               std::u32string_view month, CommentSink* comments) const {
  MonthFileRead read = ReadMonthFile(path, comments);
  // Both sides are hidden, so a changed password still finds the month. SiteFolderName drops the
  // query and MonthFileName the slashes, so different pages can share a path, and this comparison
  // tells them apart. The comments were handed on already; the missing month tells the caller to
  // drop them.
  if (read.month &&
      (HidePassword(read.month->address) != HidePassword(address) || read.month->month != month)) {
    read.problem = ToUtf8(Tr("it holds the month %1$s of %2$s",
                             {read.month->month, FromUtf8(HidePassword(read.month->address))}));
    read.month.reset();
  }
  return read;
}

std::unique_ptr<MonthFileWriter> MonthStore::Write(const std::filesystem::path& path,
                                                   std::string_view address,
                                                   std::u32string_view month) {
  std::filesystem::create_directories(path.parent_path());
  if (swept_.insert(path.parent_path()).second) {
    RemoveStaleTemporaries(path.parent_path(), std::filesystem::file_time_type::clock::now());
  }
  // The file, which others on the computer may read, never holds the address's password.
  return std::make_unique<MonthFileWriter>(opener_.Open(path), HidePassword(address), month);
}

std::optional<MonthStore> UserMonthStore(FileOpener& opener) {
  try {
    return MonthStore(DefaultStoreFolder(), opener);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace zumie
