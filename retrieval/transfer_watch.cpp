#include "retrieval/transfer_watch.h"

namespace zumie {
namespace {

// How far apart the speed is sampled: the span of a minute holds at most 600 samples.
constexpr std::chrono::milliseconds kSampleInterval{100};

}  // namespace

TransferWatch::TransferWatch(const DownloadLimits& limits,
                             const std::function<bool()>& stopRequested)
    : limits_(limits),
      stopRequested_(stopRequested),
      deadline_(Clock::now() + limits.totalTimeout) {}

void TransferWatch::StartRequest() { samples_.clear(); }

// The total is never reset, so this sample keeps bytes of earlier responses out of the new body's
// speed.
void TransferWatch::StartBody() { samples_.assign(1, {Clock::now(), received_}); }

void TransferWatch::Check() {
  if (stopRequested_ && stopRequested_()) {
    throw DownloadFailure{DownloadStopped()};
  }
  const Clock::time_point now = Clock::now();
  if (now >= deadline_) throw DownloadFailure{DownloadTimedOut(limits_)};
  if (TooSlow(now)) throw DownloadFailure{TransferTooSlow(limits_)};
}

bool TransferWatch::TooSlow(Clock::time_point now) {
  if (samples_.empty()) return false;
  if (now - samples_.back().time >= kSampleInterval) samples_.push_back({now, received_});
  // The front becomes the newest sample at or before the span's start: with a 60 s span at 75 s,
  // the last one taken by 15 s.
  const Clock::time_point spanStart = now - limits_.lowSpeedTime;
  while (samples_.size() > 1 && samples_[1].time <= spanStart) samples_.pop_front();
  // Until a whole span has passed, the speed is not judged.
  if (samples_.front().time > spanStart) return false;
  // For example, 1000 bytes a second over 60 s needs 60000 bytes since the front sample.
  const auto bar = static_cast<std::uint64_t>(limits_.lowSpeedBytesPerSecond) *
                   static_cast<std::uint64_t>(limits_.lowSpeedTime.count());
  return received_ - samples_.front().received < bar;
}

}  // namespace zumie
