#pragma once

#include <filesystem>

namespace zumie {

// While it lives, the file at the path is removed should a second interrupt signal end the process
// (see CatchInterruptSignals) before its owner has removed it: the temporary file of a replacement
// under way leaves nothing behind however often the user asks to stop. A few such files at once
// (the constructor throws std::length_error beyond that). On Windows the file must be open with
// FILE_SHARE_DELETE, so that it can be deleted while its owner still writes it.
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

// For the interrupt handlers: calls remove with the path of each file held now. It allocates
// nothing and takes no lock, so it is safe in a signal handler, and a path stays valid during the
// call even while its holder, on another thread, lets it go.
void ForEachHeldFile(void (*remove)(const std::filesystem::path::value_type* path));

}  // namespace zumie
