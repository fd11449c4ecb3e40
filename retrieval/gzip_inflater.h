#pragma once

#include <zlib.h>

#include <functional>
#include <string>
#include <string_view>

namespace zumie {

// Undoes a gzip content encoding as the body arrives, a bounded piece at a time, so that a body
// that inflates without end costs no more memory than a small one.
class GzipInflater {
 public:
  GzipInflater();
  ~GzipInflater();
  GzipInflater(const GzipInflater&) = delete;
  GzipInflater& operator=(const GzipInflater&) = delete;

  // Inflates the next bytes of the body, handing each inflated piece to `sink` as it comes.
  // Returns false when they are not gzip; Error() says why.
  bool Inflate(std::string_view deflated, const std::function<void(std::string_view)>& sink);
  // Whether the bytes so far are whole gzip members (no bytes at all are), so that nothing of the
  // page is missing.
  bool Complete() const { return atEnd_; }
  const std::string& Error() const { return error_; }

 private:
  z_stream stream_{};
  // At the end of a member, or before the first.
  bool atEnd_ = true;
  std::string error_;
};

}  // namespace zumie
