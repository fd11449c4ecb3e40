#include "retrieval/gzip_inflater.h"

#include <array>
#include <stdexcept>

namespace zumie {
namespace {

// windowBits 15 + 16: a gzip wrapper, not zlib's.
constexpr int kGzipWindowBits = 15 + 16;

}  // namespace

GzipInflater::GzipInflater() {
  if (inflateInit2(&stream_, kGzipWindowBits) != Z_OK) {
    throw std::runtime_error("zlib cannot start inflating");
  }
}

GzipInflater::~GzipInflater() { inflateEnd(&stream_); }

bool GzipInflater::Inflate(std::string_view deflated,
                           const std::function<void(std::string_view)>& sink) {
  std::array<char, 64 * 1024> piece;
  stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  stream_.avail_in = static_cast<uInt>(deflated.size());
  // Until the bytes are used up and zlib holds back no inflated bytes for want of room.
  do {
    if (atEnd_) {
      // Concatenated members inflate one after the other, as gzip itself reads them.
      if (stream_.avail_in == 0) break;
      inflateReset(&stream_);
    }
    stream_.next_out = reinterpret_cast<Bytef*>(piece.data());
    stream_.avail_out = static_cast<uInt>(piece.size());
    const int result = inflate(&stream_, Z_NO_FLUSH);
    // Z_BUF_ERROR: nothing more to do until more bytes come.
    if (result == Z_BUF_ERROR) break;
    if (result != Z_OK && result != Z_STREAM_END) {
      error_ = stream_.msg != nullptr ? stream_.msg : "the data is not gzip";
      return false;
    }
    atEnd_ = result == Z_STREAM_END;
    const std::size_t inflated = piece.size() - stream_.avail_out;
    if (inflated > 0) sink(std::string_view(piece.data(), inflated));
  } while (stream_.avail_in > 0 || stream_.avail_out == 0);
  return true;
}

}  // namespace zumie
