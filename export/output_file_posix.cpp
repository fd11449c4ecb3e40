#include "export/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>

#include "platform/removed_on_interrupt.h"
#include "platform/translation.h"
#include "platform/write_all.h"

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

// The descriptor of this process that the path itself names, as "/proc/self/fd/N" or "/dev/fd/N"
// do: a number in the process's own descriptor folder (or one of its threads').
std::optional<int> DescriptorNamedBy(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.empty() || name.size() > 9 ||
      name.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : ".";
  char* resolved = realpath(parent.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  const std::string folder = resolved;
  free(resolved);
  const std::string own = "/proc/" + std::to_string(getpid());
  const bool descriptors =
      folder == own + "/fd" || (folder.starts_with(own + "/task/") && folder.ends_with("/fd"));
  if (!descriptors) return std::nullopt;
  return std::stoi(name);
}

// Where a chain of symbolic links ends: the path of a file, which need not exist yet, or one of
// this process's descriptors.
struct LinkEnd {
  std::filesystem::path path;
  std::optional<int> descriptor;
};

// Follows the chain of symbolic links from `path`, stopping at a path that names one of this
// process's descriptors. A relative link is read from the link's own folder.
LinkEnd ResolveLinks(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  for (int hops = 0;; ++hops) {
    if (const std::optional<int> descriptor = DescriptorNamedBy(current)) {
      return {current, descriptor};
    }
    struct stat st;
    if (lstat(current.c_str(), &st) != 0) {
      if (errno == ENOENT) return {current, std::nullopt};
      ThrowErrno(current.string());
    }
    if (!S_ISLNK(st.st_mode)) return {current, std::nullopt};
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

// Makes the folder's entries, such as a name just renamed into it, survive a power cut. A file
// system that cannot sync a folder answers EINVAL, which leaves nothing more to do.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = fd >= 0 && (fsync(fd) == 0 || errno == EINVAL);
  const int error = errno;
  if (fd >= 0) close(fd);
  errno = error;
  if (!synced)
    ThrowErrno(ToUtf8(Tr("the new file is in place, but its folder could not be synced: %s",
                         {FromUtf8(folder.string())})));
}

// A new file beside the target, made with a name of its own and removed again unless released:
// whatever way out the replacement takes, an interrupt included, it leaves nothing behind. Its
// failures name the target, the file the user knows of, not the hidden name.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target) : target_(target) {
    std::string hidden(1, '.');
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    std::string pattern = (target.parent_path() / hidden).string();
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) ThrowErrno(target.string());
    try {
      removal_.emplace(pattern);
    } catch (...) {
      close(fd_);
      unlink(pattern.c_str());
      throw;
    }
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!released_) unlink(Path().c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int Fd() const { return fd_; }
  const std::filesystem::path& Path() const { return removal_->Path(); }
  // Closes the file, throwing when the close reports an error.
  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) ThrowErrno(target_.string());
  }
  // The file now has another name, and is no longer this one's to remove.
  void Release() { released_ = true; }

 private:
  std::filesystem::path target_;
  int fd_ = -1;
  std::optional<RemovedOnInterrupt> removal_;
  bool released_ = false;
};

// A new file beside the target, renamed over it on commit.
class ReplacementFile final : public OutputFile {
 public:
  // `old` is the file now at `target`, whose mode, owner and group the new one takes over.
  ReplacementFile(std::filesystem::path target, const std::optional<struct stat>& old)
      : target_(std::move(target)), temporary_(Writable(target_, old)) {
    mode_t mode;
    if (old) {
      // The owner is set first, since a change of owner clears the set-user-ID and set-group-ID
      // bits. Only a privileged process may give a file away, but a user may set a group they
      // belong to; where neither is allowed the new file stays the user's own, which is no error.
      if (fchown(temporary_.Fd(), old->st_uid, old->st_gid) != 0) {
        std::ignore = fchown(temporary_.Fd(), static_cast<uid_t>(-1), old->st_gid);
      }
      mode = old->st_mode & 07777;
    } else {
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    if (fchmod(temporary_.Fd(), mode) != 0) ThrowErrno(target_.string());
  }

  void Write(std::string_view bytes) override { WriteAllOrThrow(temporary_.Fd(), bytes, target_); }

  void Flush() override {
    if (flushed_) return;
    if (fsync(temporary_.Fd()) != 0) ThrowErrno(target_.string());
    temporary_.Close();
    flushed_ = true;
  }

  void Commit() override {
    Flush();
    if (std::rename(temporary_.Path().c_str(), target_.c_str()) != 0) {
      ThrowErrno(target_.string());
    }
    temporary_.Release();
    SyncFolder(target_.has_parent_path() ? target_.parent_path() : ".");
  }

 private:
  // The target, checked to be writable when it exists.
  static const std::filesystem::path& Writable(const std::filesystem::path& target,
                                               const std::optional<struct stat>& old) {
    if (old && access(target.c_str(), W_OK) != 0) ThrowErrno(target.string());
    return target;
  }

  std::filesystem::path target_;
  TemporaryFile temporary_;
  bool flushed_ = false;
};

// An existing file that cannot be replaced, such as a device, a pipe or one of this process's
// descriptors, written where it is.
class InPlaceFile final : public OutputFile {
 public:
  // Opens the file at the path, emptied.
  explicit InPlaceFile(std::filesystem::path path) : path_(std::move(path)) {
    fd_ = open(path_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) ThrowErrno(path_.string());
  }

  // Writes through a copy of the descriptor, from where it stands, as a shell's redirection does.
  InPlaceFile(std::filesystem::path path, int descriptor) : path_(std::move(path)) {
    fd_ = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) ThrowErrno(path_.string());
  }

  ~InPlaceFile() override {
    if (fd_ >= 0) close(fd_);
  }

  void Write(std::string_view bytes) override { WriteAllOrThrow(fd_, bytes, path_); }

  void Flush() override {
    // Pipes, terminals and most character devices hold nothing to flush and answer EINVAL.
    if (fsync(fd_) != 0 && errno != EINVAL) ThrowErrno(path_.string());
  }

  void Commit() override {
    Flush();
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
  const LinkEnd end = ResolveLinks(path);
  if (end.descriptor) return std::make_unique<InPlaceFile>(path, *end.descriptor);
  const std::filesystem::path& target = end.path;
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
