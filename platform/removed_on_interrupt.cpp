#include "platform/removed_on_interrupt.h"

#include <atomic>
#include <stdexcept>

namespace zumie {
namespace {

using PathChar = std::filesystem::path::value_type;

// The files to remove should the process be ended by a second signal; a null slot is free.
constexpr int kRemovedSlots = 8;
std::atomic<const PathChar*> removedFiles[kRemovedSlots];
static_assert(std::atomic<const PathChar*>::is_always_lock_free);

// Handlers reading the table now: a holder that lets its path go waits for them to finish.
std::atomic<int> readers{0};

}  // namespace

RemovedOnInterrupt::RemovedOnInterrupt(std::filesystem::path path) : path_(std::move(path)) {
  for (slot_ = 0; slot_ < kRemovedSlots; ++slot_) {
    const PathChar* none = nullptr;
    if (removedFiles[slot_].compare_exchange_strong(none, path_.c_str())) return;
  }
  throw std::length_error("too many temporary files at once");
}

RemovedOnInterrupt::~RemovedOnInterrupt() {
  removedFiles[slot_].store(nullptr);
  while (readers.load() != 0) {
  }
}

void ForEachHeldFile(void (*remove)(const PathChar* path)) {
  ++readers;
  for (std::atomic<const PathChar*>& slot : removedFiles) {
    if (const PathChar* path = slot.load()) remove(path);
  }
  --readers;
}

}  // namespace zumie
