#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "export/output_file.h"

namespace zumie::testing {

// Fails every write to one target after a number of bytes have gone through: a disk that
// fills up midway.
class FailingMidwayOpener : public FileOpener {
 public:
  FailingMidwayOpener(std::filesystem::path target, std::size_t bytesBeforeFailure)
      : target_(std::move(target)), budget_(bytesBeforeFailure) {}

  std::unique_ptr<OutputFile> Open(const std::filesystem::path& path) override {
    auto real = real_.Open(path);
    if (path != target_) return real;
    return std::make_unique<Failing>(std::move(real), budget_);
  }

 private:
  class Failing : public OutputFile {
   public:
    Failing(std::unique_ptr<OutputFile> real, std::size_t budget)
        : real_(std::move(real)), budget_(budget) {}
    void Write(std::string_view bytes) override {
      if (bytes.size() > budget_) {
        real_->Write(bytes.substr(0, budget_));
        throw std::system_error(ENOSPC, std::generic_category(), "disk full");
      }
      budget_ -= bytes.size();
      real_->Write(bytes);
    }
    void Commit() override { real_->Commit(); }

   private:
    std::unique_ptr<OutputFile> real_;
    std::size_t budget_;
  };

  ReplacingFileOpener real_;
  std::filesystem::path target_;
  std::size_t budget_;
};

// Why a test is skipped when MakeUnwritable could not do its work, as in a container whose root
// may not mount.
inline constexpr char kCannotMakeUnwritable[] =
    "root may not mount here, and only a read-only bind mount makes a file unwritable for root";

// Makes a file impossible to write, in a way that holds for root too: root gets a read-only bind
// mount of the file over itself, anyone else a mode without write permission. Returns false, with
// nothing mounted, when root may not mount here.
[[nodiscard]] inline bool MakeUnwritable(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  if (geteuid() != 0) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    return true;
  }
  if (mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
  if (mount(nullptr, file.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    umount2(file.c_str(), MNT_DETACH);
    return false;
  }
  return true;
}

// Undoes MakeUnwritable's mount, so that the file's folder can be removed.
inline void Unmount(const std::filesystem::path& path) {
  if (geteuid() == 0) umount2(path.c_str(), MNT_DETACH);
}

}  // namespace zumie::testing
