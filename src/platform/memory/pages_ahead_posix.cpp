#include <sys/mman.h>

#include <cstdint>
#include <system_error>

#include "platform/memory/pages_ahead.h"

namespace orvex::platform::memory {

PagesAhead::PagesAhead([[maybe_unused]] void* p, [[maybe_unused]] size_t n) {
#if defined(MADV_POPULATE_WRITE)
  // Below this a thread costs more than the pages it would fault in.
  constexpr size_t kWorthAThread = size_t{8} << 20;
  constexpr uintptr_t kPage = 4096;
  // A piece at a time, so that a stop is heard soon.
  constexpr uintptr_t kPiece = uintptr_t{2} << 20;
  if (n < kWorthAThread) return;
  uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
  uintptr_t to = (reinterpret_cast<uintptr_t>(p) + n) & ~(kPage - 1);
  try {
    thread_ = std::thread([this, from, to] {
      for (uintptr_t at = from; at < to && !stop_.load(std::memory_order_relaxed); at += kPiece) {
        const uintptr_t end = to - at > kPiece ? at + kPiece : to;
        // Faulting in pages for writing leaves their bytes as they are. A kernel without the
        // advice refuses it at once; the buffer is then filled as it would be anyway.
        if (::madvise(reinterpret_cast<void*>(at), end - at, MADV_POPULATE_WRITE) != 0) return;
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: the filler faults the pages in itself.
  }
#endif
}

PagesAhead::~PagesAhead() {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
}

}  // namespace orvex::platform::memory
