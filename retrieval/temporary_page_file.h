#pragma once

#include <filesystem>

namespace zumie {

// The download file of one fetch, in a private folder of its own (only the user may enter it) made
// under a root folder. The folder and everything in it are removed when the object goes out of
// scope, on every way out of the fetch. The file itself is created by whoever writes it.
class TemporaryPageFile {
 public:
  // Makes the private folder under root; an empty root stands for the system's temporary folder.
  // Throws std::filesystem::filesystem_error when the folder cannot be made.
  explicit TemporaryPageFile(const std::filesystem::path& root);
  // Removes the folder and what it holds; never throws.
  ~TemporaryPageFile();
  TemporaryPageFile(const TemporaryPageFile&) = delete;
  TemporaryPageFile& operator=(const TemporaryPageFile&) = delete;

  // The file's path; the file does not exist until someone creates it.
  const std::filesystem::path& Path() const { return file_; }

  // Whether the file exists as an ordinary file (a link does not count).
  bool Exists() const;
  // Deletes the file. Throws std::filesystem::filesystem_error when it cannot, also when it is
  // not there.
  void Delete();

 private:
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

}  // namespace zumie
