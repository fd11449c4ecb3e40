#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace zumie::testing {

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

// The error that opening a file MakeUnwritable made meets.
inline std::errc UnwritableError() {
  return geteuid() == 0 ? std::errc::read_only_file_system : std::errc::permission_denied;
}

// Undoes MakeUnwritable's mount, so that the file's folder can be removed.
inline void Unmount(const std::filesystem::path& path) {
  if (geteuid() == 0) umount2(path.c_str(), MNT_DETACH);
}

// Whether the folder is the user's own and closed to everyone else (mode 0700).
inline bool OnlyTheUserMayEnter(const std::filesystem::path& folder) {
  struct stat st {};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 07777) == 0700;
}

// A file system of 4 KiB mounted over a folder for the object's lifetime, which fills at once.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::filesystem::path& folder) : folder_(folder) {
    if (geteuid() != 0) {
      refusal_ = "needs root to mount a small file system";
    } else if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=4k") != 0) {
      refusal_ =
          std::string("root may not mount a small file system here: ") + std::strerror(errno);
    }
  }
  ~SmallFileSystem() {
    if (refusal_.empty()) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  // Why none was mounted; empty when it was.
  const std::string& Refusal() const { return refusal_; }

 private:
  std::filesystem::path folder_;
  std::string refusal_;
};

}  // namespace zumie::testing
