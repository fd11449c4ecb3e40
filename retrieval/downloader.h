#pragma once

#include <filesystem>
#include <string>

namespace zumie {

// Downloads one address into a file.
class Downloader {
 public:
  virtual ~Downloader() = default;
  // Creates `file` exclusively (it must not exist; a link is never followed) and downloads the
  // address into it. Returns true on success. On failure it leaves no file, except where a
  // download that failed still produced one.
  virtual bool Download(const std::string& address, const std::filesystem::path& file) = 0;
};

}  // namespace zumie
