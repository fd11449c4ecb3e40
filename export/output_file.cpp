#include "export/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace zumie {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

class ReplacementFile final : public OutputFile {
 public:
  explicit ReplacementFile(std::filesystem::path target) : target_(std::move(target)) {
    if (access(target_.c_str(), F_OK) == 0 && access(target_.c_str(), W_OK) != 0) {
      ThrowErrno(target_.string());
    }
    std::string hidden(1, '.');
    hidden += target_.filename().string();
    hidden += ".XXXXXX";
    std::string pattern = (target_.parent_path() / hidden).string();
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) ThrowErrno(pattern);
    temporary_ = pattern;
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
  }

  ~ReplacementFile() override {
    if (fd_ >= 0) close(fd_);
    if (!committed_) unlink(temporary_.c_str());
  }

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        ThrowErrno(temporary_.string());
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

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

}  // namespace

std::unique_ptr<OutputFile> ReplacingFileOpener::Open(const std::filesystem::path& path) {
  return std::make_unique<ReplacementFile>(path);
}

}  // namespace zumie
