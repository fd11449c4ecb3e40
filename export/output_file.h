#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace zumie {

// A file being written. Until Commit succeeds, the file at its path is left as it was.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Throws std::system_error when the bytes cannot be written.
  virtual void Write(std::string_view bytes) = 0;
  // Makes the written content durable where it waits, so that Commit has only to put it in place:
  // of several files, each is flushed before the first is committed, and a failure of any leaves
  // them all as they were. Throws on failure; Commit flushes first when this was not called. A
  // file that holds nothing to flush does nothing.
  virtual void Flush() {}
  // Puts the written content in place of the file at the path, whole. Throws on failure.
  virtual void Commit() = 0;
};

// Opens files for writing.
class FileOpener {
 public:
  virtual ~FileOpener() = default;
  // Throws std::system_error when the file cannot be written at all.
  virtual std::unique_ptr<OutputFile> Open(const std::filesystem::path& path) = 0;
};

// Writes into a new temporary file beside the target and puts it in the target's place on commit,
// so that a failed write never leaves the earlier file half overwritten. The new file keeps the old
// one's mode and, where the process may set them, its owner and group (POSIX), or its attributes
// and security through ReplaceFileW (Windows). On POSIX a symbolic link is written through: the
// file at the end of its chain is replaced and the link kept. An existing target that is not a
// regular file (a device, a FIFO or pipe) is written in place. Open refuses a directory, an
// existing target the user may not write (a read-only one on Windows), and on Windows a file that
// another program holds open without sharing. An uncommitted temporary is removed.
class ReplacingFileOpener final : public FileOpener {
 public:
  std::unique_ptr<OutputFile> Open(const std::filesystem::path& path) override;
};

}  // namespace zumie
