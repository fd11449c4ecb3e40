#pragma once

#include <filesystem>
#include <string>

namespace zumie {

// How one download ended.
struct DownloadResult {
  bool succeeded = false;
  // Why it failed, in words: "HTTP 404", or the transfer library's own text. Empty on success.
  std::string cause;
  // Whether asking again would surely get the same answer: a client error, a certificate that does
  // not verify, a scheme or an address that is refused, too many redirects, a page over the limit,
  // a stop asked for by the user.
  bool final = false;
};

// Downloads one address into a file.
class Downloader {
 public:
  virtual ~Downloader() = default;
  // Creates `file` exclusively (it must not exist; a link is never followed) and downloads the
  // address into it. On failure it leaves no file, except where a download that failed still
  // produced one.
  virtual DownloadResult Download(const std::string& address,
                                  const std::filesystem::path& file) = 0;
};

}  // namespace zumie
