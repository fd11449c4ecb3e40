#include "retrieval/body_decoder.h"

#include <string>

#include "platform/translation.h"
#include "retrieval/http_downloader.h"

namespace zumie {
namespace {

// How much inflated page one round of zlib gives at most.
constexpr std::size_t kPieceBytes = std::size_t{256} << 10;
// zlib's windowBits: 15 with a gzip wrapper (+16), with zlib's, or none (negative).
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kZlibWindowBits = 15;
constexpr int kRawWindowBits = -15;

std::string Lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Whether two bytes begin a zlib stream: deflate's method, and a check over both (RFC 1950).
bool IsZlibHeader(unsigned char first, unsigned char second) {
  return (first & 0x0F) == 8 && (first << 8 | second) % 31 == 0;
}

}  // namespace

BodyDecoder::BodyDecoder(std::string_view contentEncoding, std::uint64_t maxPageBytes,
                         BodySink& sink)
    : maxPageBytes_(maxPageBytes), sink_(sink) {
  const std::string encoding = Lowercase(contentEncoding);
  if (encoding.empty() || encoding == "identity") {
    encoding_ = Encoding::Identity;
  } else if (encoding == "gzip" || encoding == "x-gzip") {
    encoding_ = Encoding::Gzip;
  } else if (encoding == "deflate") {
    encoding_ = Encoding::Deflate;
  } else {
    throw DownloadFailure{
        {false,
         ToUtf8(Tr("the page came in the content encoding %s, which was not asked for",
                   {FromUtf8(encoding)})),
         false}};
  }
}

BodyDecoder::~BodyDecoder() {
  if (started_) inflateEnd(&stream_);
}

void BodyDecoder::Feed(std::string_view bytes) {
  if (bytes.empty()) return;
  if (encoding_ == Encoding::Identity) {
    Deliver(bytes);
  } else {
    Inflate(bytes);
  }
}

void BodyDecoder::Finish() {
  if (!atEnd_) {
    Fail(encoding_ == Encoding::Gzip ? Tr("the gzip body ends early")
                                     : Tr("the deflate body ends early"));
  }
}

void BodyDecoder::Deliver(std::string_view bytes) {
  if (bytes.size() > maxPageBytes_ - delivered_) throw DownloadFailure{PageTooLarge(maxPageBytes_)};
  delivered_ += bytes.size();
  sink_.Receive(bytes);
}

void BodyDecoder::StartStream(std::string_view first) {
  int windowBits = kGzipWindowBits;
  if (encoding_ == Encoding::Deflate) {
    const bool wrapped = first.size() < 2 || IsZlibHeader(static_cast<unsigned char>(first[0]),
                                                          static_cast<unsigned char>(first[1]));
    windowBits = wrapped ? kZlibWindowBits : kRawWindowBits;
  }
  if (inflateInit2(&stream_, windowBits) != Z_OK) Fail(Tr("zlib cannot start inflating"));
  started_ = true;
  piece_.resize(kPieceBytes);
}

void BodyDecoder::Inflate(std::string_view bytes) {
  if (!started_) StartStream(bytes);
  stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream_.avail_in = static_cast<uInt>(bytes.size());
  // Until the bytes are used up and zlib holds back no inflated bytes for want of room.
  do {
    if (memberEnded_ && stream_.avail_in > 0) {
      // Gzip members may follow one another, as gzip itself reads them; anything else after the
      // end is not the page.
      if (encoding_ != Encoding::Gzip || stream_.next_in[0] != 0x1F) {
        Fail(encoding_ == Encoding::Gzip
                 ? Tr("the gzip body goes on past the end of its stream")
                 : Tr("the deflate body goes on past the end of its stream"));
      }
      inflateReset(&stream_);
      memberEnded_ = false;
    }
    stream_.next_out = reinterpret_cast<Bytef*>(piece_.data());
    stream_.avail_out = static_cast<uInt>(piece_.size());
    const int result = inflate(&stream_, Z_NO_FLUSH);
    // Z_BUF_ERROR: nothing more to do until more bytes come.
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
      if (stream_.msg == nullptr) Fail(Tr("the data is not compressed as announced"));
      // zlib's own words, as zlib gives them, after what failed.
      const Text words = FromUtf8(stream_.msg);
      Fail(encoding_ == Encoding::Gzip ? Tr("the gzip body does not inflate: %s", {words})
                                       : Tr("the deflate body does not inflate: %s", {words}));
    }
    atEnd_ = memberEnded_ = result == Z_STREAM_END;
    const std::size_t inflated = piece_.size() - stream_.avail_out;
    if (inflated > 0) Deliver(std::string_view(piece_.data(), inflated));
    if (result == Z_BUF_ERROR) break;
  } while (stream_.avail_in > 0 || stream_.avail_out == 0);
}

void BodyDecoder::Fail(const Text& cause) const {
  throw DownloadFailure{DownloadResult::Failed(FailureCause::CutBody, ToUtf8(cause), false)};
}

}  // namespace zumie
