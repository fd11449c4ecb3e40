#include "export/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>

#include "common/write_all.h"

namespace zumie {
namespace {

// As many links as the kernel itself follows in one path.
constexpr int kMaxLinkHops = 40;

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void WriteAllOrThrow(int fd, std::string_view bytes, const std::filesystem::path& path) {
  if (!WriteAll(fd, bytes)) ThrowErrno(path.string());
}

// Follows the chain of symbolic links from `path` to the path of the file it ends at, which need
// not exist yet. A relative link is read from the link's own folder.
std::filesystem::path ResolveLinks(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0) {
      if (errno == ENOENT) return current;
      ThrowErrno(current.string());
    }
    if (!S_ISLNK(st.st_mode)) return current;
    if (hops == kMaxLinkHops) {
      errno = ELOOP;
      ThrowErrno(path.string());
    }
    std::string text(256, '\0');
    for (;;) {
      const ssize_t length = readlink(current.c_str(), text.data(), text.size());
      if (length < 0) ThrowErrno(current.string());
      if (static_cast<std::size_t>(length) < text.size()) {
        text.resize(static_cast<std::size_t>(length));
        break;
      }
      text.resize(text.size() * 2);
    }
    const std::filesystem::path next(text);
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
}

bool IsSameFile(const std::filesystem::path& path, const struct stat& file) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino;
}

// A new file beside the target, renamed over it on commit.
class ReplacementFile final : public OutputFile {
 public:
  // `old` is the file now at `target`, whose mode, owner and group the new one takes over.
  ReplacementFile(std::filesystem::path target, const std::optional<struct stat>& old)
      : target_(std::move(target)) {
    if (old && access(target_.c_str(), W_OK) != 0) ThrowErrno(target_.string());
    std::string hidden(1, '.');
    hidden += target_.filename().string();
    hidden += ".XXXXXX";
    std::string pattern = (target_.parent_path() / hidden).string();
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) ThrowErrno(pattern);
    temporary_ = pattern;
    mode_t mode;
    if (old) {
      // The owner is set first, since a change of owner clears the set-user-ID and set-group-ID
      // bits. Only a privileged process may give a file away, but a user may set a group they
      // belong to; where neither is allowed the new file stays the user's own, which is no error.
      if (fchown(fd_, old->st_uid, old->st_gid) != 0) {
        std::ignore = fchown(fd_, static_cast<uid_t>(-1), old->st_gid);
      }
      mode = old->st_mode & 07777;
    } else {
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    if (fchmod(fd_, mode) != 0) ThrowErrno(temporary_.string());
  }

  ~ReplacementFile() override {
    if (fd_ >= 0) close(fd_);
    if (!committed_) unlink(temporary_.c_str());
  }

  void Write(std::string_view bytes) override { WriteAllOrThrow(fd_, bytes, temporary_); }

  void Commit() override {
    if (fsync(fd_) != 0) ThrowErrno(temporary_.string());
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) ThrowErrno(temporary_.string());
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) ThrowErrno(target_.string());
    committed_ = true;
  }

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  bool committed_ = false;
};

// An existing file that cannot be replaced, such as a device or a pipe, written where it is.
class InPlaceFile final : public OutputFile {
 public:
  explicit InPlaceFile(std::filesystem::path path) : path_(std::move(path)) {
    fd_ = open(path_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) ThrowErrno(path_.string());
  }

  ~InPlaceFile() override {
    if (fd_ >= 0) close(fd_);
  }

  void Write(std::string_view bytes) override { WriteAllOrThrow(fd_, bytes, path_); }

  void Commit() override {
    // Pipes, terminals and most character devices hold nothing to flush and answer EINVAL.
    if (fsync(fd_) != 0 && errno != EINVAL) ThrowErrno(path_.string());
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) ThrowErrno(path_.string());
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<OutputFile> ReplacingFileOpener::Open(const std::filesystem::path& path) {
  const std::filesystem::path target = ResolveLinks(path);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) ThrowErrno(path.string());
    return std::make_unique<ReplacementFile>(target, std::nullopt);
  }
  // Anything but a regular file is written where it is (a directory then fails to open with
  // EISDIR), and so is a file reached through a link whose text does not name it (as under
  // /proc/self/fd), which leaves no path to rename over.
  if (!S_ISREG(st.st_mode) || !IsSameFile(target, st)) return std::make_unique<InPlaceFile>(path);
  return std::make_unique<ReplacementFile>(target, st);
}

}  // namespace zumie
