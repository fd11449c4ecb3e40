#pragma once

#include <filesystem>

namespace zumie {

// While it lives, the file at the path is removed should a second interrupt signal end the process
// (see CatchInterruptSignals) before its owner has removed it: the temporary file of a replacement
// under way leaves nothing behind however often the user asks to stop. POSIX only; a few such
// files at once (the constructor throws std::length_error beyond that).
class RemovedOnInterrupt {
 public:
  explicit RemovedOnInterrupt(std::filesystem::path path);
  ~RemovedOnInterrupt();
  RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
  RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  int slot_;
};

}  // namespace zumie
