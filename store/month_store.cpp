#include "store/month_store.h"

#include <utility>

#include "common/address_text.h"
#include "platform/translation.h"
#include "store/store_names.h"

namespace zumie {

MonthStore::MonthStore(std::filesystem::path folder, FileOpener& opener)
    : folder_(std::move(folder)), opener_(opener) {}

std::filesystem::path MonthStore::MonthPath(std::string_view cgiAddress,
                                            std::u32string_view month) const {
  return folder_ / SiteFolderName(cgiAddress) / MonthFileName(month);
}

MonthFileRead MonthStore::Read(const std::filesystem::path& path, std::string_view address,
                               std::u32string_view month, CommentSink* comments) const {
  MonthFileRead read = ReadMonthFile(path, comments);
  if (read.month && (read.month->address != address || read.month->month != month)) {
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
  return std::make_unique<MonthFileWriter>(opener_.Open(path), address, month);
}

}  // namespace zumie
