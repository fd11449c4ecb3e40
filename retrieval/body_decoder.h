#pragma once

#include <zlib.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "retrieval/downloader.h"

namespace zumie {

// Takes a response's body as it came, after the transfer encoding: undoes its content encoding
// (none, gzip or deflate) a bounded piece at a time, holds the page to the size limit and hands it
// to the sink. A body that inflates without end costs no more memory than a small one. Every
// failure throws DownloadFailure with its cause.
class BodyDecoder {
 public:
  // contentEncoding is the response's Content-Encoding header, empty when it has none.
  BodyDecoder(std::string_view contentEncoding, std::uint64_t maxPageBytes, BodySink& sink);
  ~BodyDecoder();
  BodyDecoder(const BodyDecoder&) = delete;
  BodyDecoder& operator=(const BodyDecoder&) = delete;

  // The length the headers announced, when the body comes as it will be handed over: the sink
  // hears of it, if it is within the size limit.
  void Announce(std::uint64_t length);
  // The next bytes of the body.
  void Feed(std::string_view bytes);
  // The body has ended: fails when its compressed stream has not.
  void Finish();

 private:
  enum class Encoding { Identity, Gzip, Deflate };

  void Deliver(std::string_view bytes);
  void Inflate(std::string_view bytes);
  // Starts zlib on the first bytes of a compressed body: a deflate body may come with zlib's
  // wrapper, as the standard says, or without, as some servers send it.
  void StartStream(std::string_view first);
  // Ends the download with the cause, in the user's language.
  [[noreturn]] void Fail(const Text& cause) const;

  Encoding encoding_;
  std::uint64_t maxPageBytes_;
  std::uint64_t delivered_ = 0;
  BodySink& sink_;
  z_stream stream_{};
  bool started_ = false;
  // At the end of a gzip member or of the deflate stream; no bytes at all are a whole body too.
  bool atEnd_ = true;
  // A gzip member or the deflate stream has just ended.
  bool memberEnded_ = false;
  std::vector<char> piece_;
};

}  // namespace zumie
